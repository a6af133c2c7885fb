/*
 * Builds the preset view and its name dialog on JUCE's file browser. PresetsPanel owns a tree-view
 * FileBrowserComponent rooted at the presets folder, a go-up button and a strip of action buttons.
 * The browser's selection enables or disables those buttons, and a click either hides the view or
 * opens a PresetsDialogPanel. The dialog reads a typed name and uses pathInRoot to check that the
 * target stays inside the presets folder. It then saves, loads, deletes, creates or renames
 * through the owner's callbacks or the file system, refreshes the browser and hides itself and the
 * owner's fade layer. LookandFeel_FileBrowser draws the browser's rows and tree triangles and
 * hides the browser's own controls.
 */
#include "editor/PresetsPanel.h"

#include "editor/EditorStyle.h"
#include "editor/WindowTexts.h"
#include "plugin/Folders.h"
#include "plugin/platform/FileKind.h"
#include "plugin/platform/Trash.h"

#include <EditorArt.h>

const juce::String presetExtension(".drvl");

namespace
{
// The text after the last '/'.
juce::String lastPart(const juce::String& path)
{
    // Returns the whole string when it holds no '/'; for example "a/b.drvl" gives "b.drvl".
    return path.fromLastOccurrenceOf("/", false, false);
}

// The extension of a path: from the last '.' when that follows the last '/', else empty.
juce::String extensionOf(const juce::String& path)
{
    const int dot = path.lastIndexOfChar('.');
    // With no '/', lastIndexOfChar gives -1, so any dot counts. "dir.x/file" has its dot at 3,
    // before the slash at 5, so it has no extension. A path with neither character compares -1 >
    // -1 and also gives empty.
    return dot > path.lastIndexOfChar('/') ? path.substring(dot) : juce::String();
}

bool isFolder(const juce::String& path)
{
    return platform::fileKind(path) == platform::FileKind::folder;
}

bool plainModifiers(const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    return !mods.isShiftDown() && !mods.isCtrlDown() && !mods.isAltDown();
}

void clearLook(juce::Component& c)
{
    c.setLookAndFeel(nullptr);
}
} // namespace

// --- browser look -------------------------------------------------------------------------------

juce::String LookandFeel_FileBrowser::shownName(const juce::String& path, bool isDirectory)
{
    const auto name = lastPart(path);
    if (isDirectory) return name;
    // Looked up once, on the first call, and kept for every later row. The comparison below is
    // case-sensitive, so an extension that differs only in letter case stays shown.
    static const juce::String extension = windowText(WindowText::shownExtension);
    return extensionOf(name) == extension ? name.dropLastCharacters(extension.length()) : name;
}

void LookandFeel_FileBrowser::drawFileBrowserRow(juce::Graphics& g, int width, int height,
                                                 const juce::File& file, const juce::String&,
                                                 juce::Image*, const juce::String&,
                                                 const juce::String&, bool isDirectory,
                                                 bool isItemSelected, int itemIndex,
                                                 juce::DirectoryContentsDisplayComponent& list)
{
    // The text colour is set on this look before the base class draws, so it applies to the row
    // being drawn, with one colour for folders and another for files.
    setColour(juce::DirectoryContentsDisplayComponent::textColourId,
              juce::Colour(isDirectory ? kFolderColour : kFileColour));
    if (isItemSelected)
    {
        // The picture is copied at the row's own size from its top-left corner, not scaled to fit
        // the row. An image that fails to decode leaves only the base drawing.
        const auto row =
            embeddedImage(EditorArt::selected_row_png, EditorArt::selected_row_pngSize);
        if (row.isValid()) g.drawImage(row, 0, 0, width, height, 0, 0, width, height);
    }
    // The base version gets the shortened name and empty size and time texts, so the name is the
    // only text written.
    juce::LookAndFeel_V2::drawFileBrowserRow(
        g, width, height, file, shownName(file.getFullPathName(), isDirectory), nullptr, {}, {},
        isDirectory, isItemSelected, itemIndex, list);
}

void LookandFeel_FileBrowser::layoutFileBrowserComponent(
    juce::FileBrowserComponent& browser, juce::DirectoryContentsDisplayComponent* fileList,
    juce::FilePreviewComponent*, juce::ComboBox* currentPathBox, juce::TextEditor* filenameBox,
    juce::Button* goUpButton)
{
    // The browser's own path box, go-up button and name box are hidden; the panel supplies its own
    // go-up button.
    if (currentPathBox != nullptr) currentPathBox->setVisible(false);
    if (goUpButton != nullptr) goUpButton->setVisible(false);
    if (filenameBox != nullptr)
    {
        filenameBox->setBounds(0, 100, 150, 30);
        filenameBox->setVisible(false);
    }
    // The display interface is not itself a Component, hence the cast. The list fills the
    // browser's width and its height less 20, starting 10 pixels down, and jmax keeps both sizes
    // non-negative when the browser is tiny.
    if (auto* listComponent = dynamic_cast<juce::Component*>(fileList))
        listComponent->setBounds(0, 10, juce::jmax(0, browser.getWidth()),
                                 juce::jmax(0, browser.getHeight() - 20));
}

void LookandFeel_FileBrowser::drawTreeviewPlusMinusBox(juce::Graphics& g,
                                                       const juce::Rectangle<float>& area,
                                                       juce::Colour, bool isOpen, bool)
{
    juce::Path triangle;
    // A unit triangle that points down when open and right when closed, scaled into the box below.
    if (isOpen)
        triangle.addTriangle(0.0f, 0.0f, 1.0f, 0.0f, 0.5f, 1.0f);
    else
        triangle.addTriangle(0.0f, 0.0f, 1.0f, 0.5f, 0.0f, 1.0f);
    g.setColour(isOpen ? sharedFillColour.brighter(0.4f) : sharedFillColour);
    // Trims 2 pixels from each side and a quarter of the height from the top and bottom, so a 20 x
    // 16 area leaves 16 x 8. Fitting with proportions kept centres the triangle in it.
    const auto box = area.reduced(2.0f, area.getHeight() * 0.25f);
    g.fillPath(triangle, triangle.getTransformToScaleToFit(box, true));
}

// --- dialog -------------------------------------------------------------------------------------

PresetsDialogPanel::PresetsDialogPanel(PresetsPanel& ownerPanel, int dialogKind,
                                       const juce::String& name, bool isFolder)
    : owner(&ownerPanel), kind(dialogKind),
      rootPath(ownerPanel.browser->getRoot().getFullPathName())
{
    // Button 0 is Cancel and 1 is OK. i is both the ok value passed to confirmPresetDialog and the
    // frame group taken from the button picture. The click is handed to afterClickDelay instead of
    // acting at once.
    for (int i = 0; i < 2; ++i)
    {
        auto& b = dialogButtons[i];
        b.onClick = [this, i]
        { afterClickDelay(*this, [this, i] { confirmPresetDialog(kind, i); }); };
        b.imageData = EditorArt::dialog_buttons_png;
        b.imageSize = EditorArt::dialog_buttons_pngSize;
        b.frameGroup = i;
        b.setLookAndFeel(&buttonLook);
        addAndMakeVisible(b);
    }
    const auto font = editorFont(15.0f, false);
    nameEditor.setColour(juce::TextEditor::textColourId, sharedTextColour);
    // The background and both outlines are fully transparent, so only the text and the caret show
    // over the dialog picture.
    for (auto id : {juce::TextEditor::backgroundColourId, juce::TextEditor::outlineColourId,
                    juce::TextEditor::focusedOutlineColourId})
        nameEditor.setColour(id, juce::Colour(0x00FFFFFFu));
    nameEditor.setColour(juce::TextEditor::highlightColourId, sharedTextColour);
    nameEditor.setColour(juce::TextEditor::highlightedTextColourId, juce::Colours::white);
    nameEditor.setColour(juce::CaretComponent::caretColourId, sharedTextColour);
    nameEditor.setFont(font);
    nameEditor.addListener(this);
    addAndMakeVisible(nameEditor);
    nameEditor.setWantsKeyboardFocus(true);
    nameEditor.setExplicitFocusOrder(1);
    nameEditor.setText(name, true);
    // Only save, new folder and rename take typed text; delete and load show the name without
    // letting it change.
    nameEditor.setReadOnly(
        !(kind == dialogSave || kind == dialogNewFolder || kind == dialogRename));

    titleLabel.setFont(editorFont(15.0f, true));
    titleLabel.setAlwaysOnTop(true);
    titleLabel.setColour(juce::Label::textColourId, sharedTextColour);
    titleLabel.setJustificationType(juce::Justification::centred);
    const juce::String item = isFolder ? "folder" : "preset";
    // The titles follow the order of PresetDialogKind. jlimit clamps an unknown kind to the
    // nearest title instead of reading past the array.
    const juce::String titles[] = {"Save preset as", "Load preset from", "Delete " + item,
                                   "Create new folder:", "Rename " + item};
    titleLabel.setText(titles[juce::jlimit(0, 4, kind)], juce::dontSendNotification);
    addAndMakeVisible(titleLabel);
    // Listens to its own keys so that keyPressed below can handle Escape and Return.
    addKeyListener(this);
}

PresetsDialogPanel::~PresetsDialogPanel()
{
    removeKeyListener(this);
    nameEditor.removeListener(this);
    // buttonLook is declared after the buttons, so it is destroyed before them. Detaching it here
    // keeps the buttons from pointing at a destroyed look.
    for (auto& b : dialogButtons) clearLook(b);
}

void PresetsDialogPanel::paint(juce::Graphics& g)
{
    paintBackground(g, *this, EditorArt::dialog_background_png,
                    EditorArt::dialog_background_pngSize);
}

void PresetsDialogPanel::resized()
{
    titleLabel.setBounds((getWidth() - 170) / 2, 12, 170, 25);
    nameEditor.setBounds(27, 47, 170, 28);
    // Button positions are given relative to the owner's parent and converted to dialog
    // coordinates. The owner places this dialog at 277 - ownerX, 187 - ownerY, so ox and oy come
    // to 277 and 187. That puts Cancel at (32, 98) and OK at (134, 98) in the 226 x 138 dialog.
    const int ox = owner->getX() + getX(), oy = owner->getY() + getY();
    dialogButtons[0].setBounds(309 - ox, 285 - oy, 59, 25);
    dialogButtons[1].setBounds(411 - ox, 285 - oy, 59, 25);
}

void PresetsDialogPanel::textEditorReturnKeyPressed(juce::TextEditor&)
{
    confirmPresetDialog(kind, 1);
}

void PresetsDialogPanel::textEditorEscapeKeyPressed(juce::TextEditor&)
{
    confirmPresetDialog(kind, 0);
}

bool PresetsDialogPanel::keyPressed(const juce::KeyPress& key, juce::Component* origin)
{
    // Only keys whose origin is the dialog itself are handled, and only with Shift, Ctrl and Alt
    // up.
    if (origin != this || !plainModifiers(key)) return false;
    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        confirmPresetDialog(kind, 0);
        return true;
    }
    // Return confirms from here only for a load dialog; for any other kind this listener returns
    // false.
    if (key.getKeyCode() == juce::KeyPress::returnKey && kind == dialogLoad)
    {
        confirmPresetDialog(dialogLoad, 1);
        return true;
    }
    return false;
}

juce::String PresetsDialogPanel::pathInRoot(const juce::String& name,
                                            const juce::String& suffix) const
{
    // Empty and absolute names are refused, as is any "." or ".." part, so a typed name cannot
    // climb out of rootPath.
    if (name.isEmpty() || name.startsWithChar('/')) return {};
    for (const auto& part : juce::StringArray::fromTokens(name, "/", ""))
        if (part == "." || part == "..") return {};
    // Example: rootPath "/p/A", name "B/c" and suffix ".drvl" give "/p/A/B/c.drvl".
    const auto path = juce::File(rootPath).getChildFile(name + suffix).getFullPathName();
    const auto presets = presetsFolder();
    // The result must be the presets folder or lie under it. Appending "/" before startsWith stops
    // a sibling such as "/p2/x" from matching a presets folder "/p". An empty presets folder
    // refuses every name.
    if (presets.isEmpty() || !(path == presets || path.startsWith(presets + "/"))) return {};
    return path;
}

void PresetsDialogPanel::confirmPresetDialog(int dialogKind, int ok)
{
    auto& browser = *owner->browser;
    if (ok == 1)
    {
        // Load, delete and rename act on the browser's highlighted item as it is now. The typed
        // text names the target for save, new folder and rename, resolved against rootPath, which
        // was fixed when the dialog opened.
        const auto selection = owner->selectedPath();
        const auto text = nameEditor.getText();
        switch (dialogKind)
        {
        case dialogSave:
            // A refused name saves nothing, but the browser is refreshed either way. The callback
            // may be absent; when present it gets a pointer to a local File.
            if (const auto path = pathInRoot(text, presetExtension); path.isNotEmpty())
            {
                juce::File file(path);
                if (owner->callbacks.savePreset) owner->callbacks.savePreset(&file);
            }
            browser.refresh();
            break;
        case dialogLoad:
        {
            juce::File file(selection);
            // The view closes only when the load callback exists and reports success; otherwise it
            // stays open with the dialog hidden.
            if (owner->callbacks.loadPreset && owner->callbacks.loadPreset(&file))
                owner->setShown(false);
            break;
        }
        case dialogDelete:
            // Moves the entry to the platform trash, and only when the path still exists.
            if (selection.isNotEmpty() && platform::entryExists(selection))
                platform::moveToTrash(selection);
            browser.refresh();
            break;
        case dialogNewFolder:
            if (const auto path = pathInRoot(text, {}); path.isNotEmpty())
                juce::File(path).createDirectory();
            browser.refresh();
            break;
        case dialogRename:
            if (text.isNotEmpty() && selection.isNotEmpty())
            {
                // A folder's new name gets no suffix and a file's new name gets the preset
                // extension. Renaming preset "Lead" to "Bass" therefore targets "Bass" plus that
                // extension in rootPath.
                const auto target =
                    pathInRoot(text, isFolder(selection) ? juce::String() : presetExtension);
                // Renaming onto an existing item would silently destroy it: leave both alone.
                if (target.isNotEmpty() && !platform::entryExists(target))
                    juce::File(selection).moveFileTo(juce::File(target));
            }
            browser.refresh();
            break;
        default:
            break;
        }
    }
    // Reached for every ok value and every kind, so Cancel, Escape and a refused OK all close the
    // dialog. The dialog object stays in the owner's pointer until the next openPresetDialog
    // replaces it.
    setVisible(false);
    owner->fadePanel.setVisible(false);
}

// --- preset view --------------------------------------------------------------------------------

PresetsPanel::PresetsPanel(const EditorCallbacks& editorCallbacks, MainPanel& main)
    : callbacks(editorCallbacks), mainPanel(&main),
      presetFilter("*" + presetExtension, "*", "Dravlen Presets")
{
    // A transparent highlight leaves the picture from drawFileBrowserRow as the only mark of the
    // selected row.
    browserLook.setColour(juce::DirectoryContentsDisplayComponent::highlightColourId,
                          juce::Colour(0x00FFFFFFu));
    browserLook.setColour(juce::DirectoryContentsDisplayComponent::highlightedTextColourId,
                          juce::Colours::white);
    browserLook.setColour(juce::ScrollBar::thumbColourId, sharedFillColour);
    browserLook.setColour(juce::CaretComponent::caretColourId, sharedTextColour);

    // Files must match "*" plus the preset extension, while any folder passes. The browser starts
    // at the presets folder in tree view, with both files and folders selectable.
    browser = std::make_unique<juce::FileBrowserComponent>(
        juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles |
            juce::FileBrowserComponent::canSelectDirectories |
            juce::FileBrowserComponent::useTreeView,
        juce::File(presetsFolder()), &presetFilter, nullptr);
    browser->setLookAndFeel(&browserLook);
    addAndMakeVisible(*browser);

    // Fires on mouse down; goUp is handed to afterClickDelay instead of running inside the click.
    goUpButton.setTriggeredOnMouseDown(true);
    goUpButton.onClick = [this] { afterClickDelay(*this, [this] { browser->goUp(); }); };
    goUpButton.setTooltip(windowText(WindowText::goUpTip));
    goUpButton.imageData = EditorArt::go_up_button_png;
    goUpButton.imageSize = EditorArt::go_up_button_pngSize;
    goUpButton.setLookAndFeel(&buttonLook);
    addAndMakeVisible(goUpButton);

    // Indexed by PresetAction, so this order must match the enum: tips[i] is button i's tip.
    const WindowText tips[] = {WindowText::newFolderTip, WindowText::deleteTip,
                               WindowText::renameTip,    WindowText::saveTip,
                               WindowText::loadTip,      WindowText::closePresetsTip};
    for (int i = 0; i < numPresetActions; ++i)
    {
        auto& b = actionButtons[i];
        // Each button's index is both its PresetAction and its frame group in the strip picture.
        b.onClick = [this, i] { performPresetAction(i); };
        b.setTooltip(windowText(tips[i]));
        b.imageData = EditorArt::preset_actions_png;
        b.imageSize = EditorArt::preset_actions_pngSize;
        b.frameGroup = i;
        b.setLookAndFeel(&buttonLook);
        addAndMakeVisible(b);
    }
    // At start the browser shows the presets folder, so there is nothing above it, and nothing is
    // selected yet. browserRootChanged and selectionChanged enable these buttons again.
    goUpButton.setEnabled(false);
    for (int i : {presetDelete, presetRename, presetLoad}) actionButtons[i].setEnabled(false);

    browser->addListener(this);
    // The panel's own fade layer stays hidden until a dialog opens.
    addChildComponent(fadePanel);
    addKeyListener(this);
}

PresetsPanel::~PresetsPanel()
{
    removeKeyListener(this);
    browser->removeListener(this);
    // browserLook and buttonLook are the last members declared, so they are destroyed before the
    // browser and the buttons; the looks are detached first.
    clearLook(*browser);
    clearLook(goUpButton);
    for (auto& b : actionButtons) clearLook(b);
    // Destroys the dialog and then the browser while the looks and the fade layer still exist.
    dialog.reset();
    browser.reset();
}

void PresetsPanel::paint(juce::Graphics& g)
{
    paintBackground(g, *this, EditorArt::presets_background_png,
                    EditorArt::presets_background_pngSize);
}

void PresetsPanel::resized()
{
    const int x0 = getX(), y0 = getY();
    // The browser keeps 40 pixels on the left and 250 on the right for the button column, so a
    // 790-pixel panel gives a 500-wide browser.
    browser->setBounds(40, 85, getWidth() - 290, getHeight() - 118);
    // As in the dialog, positions are fixed relative to this panel's parent, so the go-up button
    // sits at (367, 49) there wherever the panel is. Action button i lies 51 pixels below button i
    // - 1, which puts presetClose at y = 368 in parent space.
    goUpButton.setBounds(367 - x0, 49 - y0, 45, 41);
    for (int i = 0; i < numPresetActions; ++i)
        actionButtons[i].setBounds(657 - x0, 113 + 51 * i - y0, 94, 31);
    // Only an existing dialog is placed, which is why openPresetDialog calls resized after
    // creating one.
    if (dialog != nullptr) dialog->setBounds(277 - x0, 187 - y0, 226, 138);
    fadePanel.setBounds(getLocalBounds());
}

juce::String PresetsPanel::selectedPath() const
{
    const auto file = browser->getHighlightedFile();
    // getHighlightedFile gives a default File when nothing is highlighted, and that maps to an
    // empty string.
    return file == juce::File() ? juce::String() : file.getFullPathName();
}

void PresetsPanel::selectionChanged()
{
    const auto path = selectedPath();
    actionButtons[presetDelete].setEnabled(path.isNotEmpty());
    actionButtons[presetRename].setEnabled(path.isNotEmpty());
    // Delete and rename accept both files and folders; load needs an item that is not a folder.
    actionButtons[presetLoad].setEnabled(path.isNotEmpty() && !isFolder(path));
}

void PresetsPanel::browserRootChanged(const juce::File&)
{
    // Going up is offered only away from the presets folder, compared as full path strings. The
    // selection is checked again after each root change so the buttons follow the new listing.
    goUpButton.setEnabled(browser->getRoot().getFullPathName() != presetsFolder());
    selectionChanged();
}

bool PresetsPanel::keyPressed(const juce::KeyPress& key, juce::Component* origin)
{
    // Only an unmodified Escape aimed at the panel itself closes it; every other key returns
    // false.
    if (origin != this || key.getKeyCode() != juce::KeyPress::escapeKey || !plainModifiers(key))
        return false;
    performPresetAction(presetClose);
    return true;
}

void PresetsPanel::setShown(bool shown)
{
    if (shown)
    {
        // The main panel's fade layer is raised first and this panel after it, so the panel sits
        // above the fade.
        mainPanel->fadePanel->toFront(true);
        mainPanel->fadePanel->setVisible(true);
        toFront(true);
        setVisible(true);
        // Focus is taken only once the panel is on screen, so that Escape reaches keyPressed.
        if (isShowing()) grabKeyboardFocus();
        return;
    }
    setVisible(false);
    mainPanel->fadePanel->setVisible(false);
    // Clears the presets button without notification, so hiding does not trigger that button's
    // handlers.
    mainPanel->channelSelectPanel->presetsButton.setToggleState(false, juce::dontSendNotification);
}

juce::String PresetsPanel::presetNameOfSelection() const
{
    const auto path = selectedPath();
    // Folders, and files whose extension is not the preset one in any letter case, give no name.
    if (path.isEmpty() || isFolder(path) || !extensionOf(path).equalsIgnoreCase(presetExtension))
        return {};
    const auto name = lastPart(path);
    // Cuts at the last '.', so "/p/Lead.v2.drvl" gives "Lead.v2".
    return name.upToLastOccurrenceOf(".", false, false);
}

juce::String PresetsPanel::itemNameOfSelection() const
{
    if (const auto preset = presetNameOfSelection(); preset.isNotEmpty()) return preset;
    const auto path = selectedPath();
    // A folder keeps its full name, dots included, such as "Set.1"; a file that is not a preset
    // gives empty.
    return isFolder(path) ? lastPart(path) : juce::String();
}

void PresetsPanel::performPresetAction(int action)
{
    switch (action)
    {
    case presetNewFolder:
        openPresetDialog(dialogNewFolder, {}, false);
        break;
    case presetDelete:
    case presetRename:
        // A selected file that is not a preset gives an empty name and opens nothing.
        if (const auto name = itemNameOfSelection(); name.isNotEmpty())
            openPresetDialog(action == presetDelete ? dialogDelete : dialogRename, name,
                             isFolder(selectedPath()));
        break;
    case presetSave:
        // Save opens even with nothing selected. Its name field is pre-filled with the selected
        // preset's name, or left empty.
        openPresetDialog(dialogSave, presetNameOfSelection(), false);
        break;
    case presetLoad:
        if (const auto name = presetNameOfSelection(); name.isNotEmpty())
            openPresetDialog(dialogLoad, name, false);
        break;
    case presetClose:
        setShown(false);
        break;
    default:
        break;
    }
}

void PresetsPanel::openPresetDialog(int kind, const juce::String& name, bool isFolderItem)
{
    // Replacing the pointer destroys any previous dialog.
    dialog = std::make_unique<PresetsDialogPanel>(*this, kind, name, isFolderItem);
    // resized puts the new dialog at its fixed spot.
    resized();
    fadePanel.setVisible(true);
    addAndMakeVisible(*dialog);
    // The fade layer goes just behind the dialog, so it covers the rest of the panel but not the
    // dialog.
    fadePanel.toBehind(dialog.get());
    // Focus goes to the name field only when both the dialog and the field are on screen.
    if (dialog->isShowing() && dialog->nameEditor.isShowing())
        dialog->nameEditor.grabKeyboardFocus();
}
