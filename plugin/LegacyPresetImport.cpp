// Reading the legacy "Preset" document and the format-1 state. This file is built without
// contracting multiplies and adds, because the knob law's float operation order decides the
// imported values.
#include "LegacyPresetImport.h"

#include "DocumentText.h"
#include "PelmorAudioProcessor.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>

namespace LegacyIds
{
// Element and property names of the legacy document. ValueTree compares them exactly; only the
// root and Preset elements are found ignoring case.
const juce::Identifier preset{"Preset"};
const juce::Identifier global{"Global"};
const juce::Identifier sliders{"Sliders"};
const juce::Identifier buttons{"Buttons"};
const juce::Identifier files{"Files"};
const juce::Identifier version{"version"};
const juce::Identifier bypass{"bypass"};
const juce::Identifier model{"model"};
} // namespace LegacyIds

namespace
{
// Bases for indexed names built by makeIndexedId. For example, "Amp" with channel 2 gives "Amp2",
// and "slider" with 3 gives "slider3".
const juce::String ampPrefix{"Amp"};
const juce::String cabPrefix{"Cab"};
const juce::String sliderBase{"slider"};
const juce::String buttonBase{"button"};
const juce::String fileBase{"file"};
const juce::String errorBase{"error"};

bool isPreset(const juce::ValueTree& tree)
{
    // Every public entry point checks this first. Only a valid tree whose type is exactly "Preset"
    // is upgraded or imported.
    return tree.isValid() && tree.getType() == LegacyIds::preset;
}

// Property values hold text as read from the document, or numbers written by the upgrade.
int intValue(const juce::var& v)
{
    // Text goes through documentInt, so "12abc" gives 12, and digits beyond the int range saturate
    // instead of overflowing.
    if (v.isString()) return documentInt(v.toString());
    const double d = v;
    // NaN fails both comparisons and is not >= INT_MAX, so it becomes INT_MIN. This keeps the cast
    // below within range.
    if (!(d > INT_MIN && d < INT_MAX)) return d >= INT_MAX ? INT_MAX : INT_MIN;
    return static_cast<int>(d);
}

// NaN for a value no float can hold, which every reader then treats as out of range.
float floatValue(const juce::var& v)
{
    const double d = v;
    // A cast of a finite double beyond the float range is not defined, so such values, e.g. 1e39,
    // become NaN. NaN input also stays NaN, since its abs is not <= FLT_MAX.
    return std::abs(d) <= FLT_MAX ? static_cast<float>(d) : NAN;
}

bool boolValue(const juce::var& v)
{
    if (!v.isString()) return static_cast<bool>(v);
    const juce::String text = v.toString().trim();
    // After trimming, text is true when it reads as a nonzero integer or equals "true" or "yes" in
    // any case. So "2" and "Yes" give true, while "on" and "0" give false.
    return documentInt(text) != 0 || text.equalsIgnoreCase("true") || text.equalsIgnoreCase("yes");
}

// Reads a property; when it is absent or the value unusable, the fallback is written back and
// returned, so a later read gives the same.
template <typename T, typename Read, typename Usable>
T readOrReplace(juce::ValueTree node, const juce::Identifier& property, Read read, Usable usable,
                T fallback)
{
    if (node.hasProperty(property))
    {
        const T value = read(node[property]);
        if (usable(value)) return value;
    }
    // The fallback is also written when the property was absent, so a read adds the property to
    // the node.
    node.setProperty(property, fallback, nullptr);
    return fallback;
}

float readUnitFloat(juce::ValueTree node, const juce::Identifier& property)
{
    // Values below 0, above 1, or NaN (which fails both comparisons) become 0.5.
    return readOrReplace(
        node, property, floatValue, [](float v) { return v >= 0.0f && v <= 1.0f; }, 0.5f);
}

bool readBool(juce::ValueTree node, const juce::Identifier& property)
{
    // Every parsed bool counts as usable, so only an absent property is replaced, by false.
    return readOrReplace(
        node, property, boolValue, [](bool) { return true; }, false);
}

juce::ValueTree childOf(juce::ValueTree parent, const juce::Identifier& type)
{
    // Missing children are created without undo, so every getter built on this may add empty
    // children to the tree it reads.
    return parent.getOrCreateChildWithName(type, nullptr);
}

int clampChannel(int i)
{
    return juce::jlimit(0, kNumChannels - 1, i);
}

juce::ValueTree ampSliders(juce::ValueTree& preset, int i)
{
    // This goes through getPresetAmpTree, so reading a knob also reads, or writes as false, the
    // amp's bypass property.
    return childOf(getPresetAmpTree(preset, i), LegacyIds::sliders);
}

juce::ValueTree cabChild(juce::ValueTree& preset, int i, const juce::Identifier& type)
{
    return childOf(getPresetCabTree(preset, i), type);
}

void moveProperty(juce::ValueTree node, const juce::Identifier& older,
                  const juce::Identifier& newer)
{
    // Nothing happens when the older name is absent, so a property already under the new name is
    // kept.
    if (!node.hasProperty(older)) return;
    node.setProperty(newer, node[older], nullptr);
    node.removeProperty(older, nullptr);
}

// Knob names of presets before 1.1.99, by the knob each became. A later name overwrites what an
// earlier one moved into the same knob.
struct KnobRename
{
    const char* older;
    int knob;
};
// For example, with both "tovelvol" and "murgogain" present, slider0 ends up holding murgogain's
// value, and both old names are removed.
constexpr KnobRename kAmpKnobRenames[] = {
    {"noampvol", 0},    {"tovelvol", 0},    {"tovelbass", 1},     {"tovelmiddle", 2},
    {"toveltreble", 3}, {"tovellevel", 4},  {"brakkpreamp", 0},   {"brakkmaster", 1},
    {"brakkbass", 2},   {"brakkmiddle", 3}, {"brakktreble", 4},   {"brakkpresence", 5},
    {"brakklevel", 6},  {"murgogain", 0},   {"murgomaster", 1},   {"murgobass", 2},
    {"murgomiddle", 3}, {"murgotreble", 4}, {"murgopresence", 5}, {"murgolevel", 6}};

void renameOlderNames(juce::ValueTree& preset, int i)
{
    // getChildWithName does not create, so renaming adds no Amp or Cab child that the document
    // lacks.
    const juce::ValueTree amp = preset.getChildWithName(makeIndexedId(ampPrefix, i));
    if (juce::ValueTree sliders = amp.getChildWithName(LegacyIds::sliders); sliders.isValid())
        for (const auto& rename : kAmpKnobRenames)
            moveProperty(sliders, rename.older, makeIndexedId(sliderBase, rename.knob));

    const juce::ValueTree cab = preset.getChildWithName(makeIndexedId(cabPrefix, i));
    if (!cab.isValid()) return;

    if (juce::ValueTree sliders = cab.getChildWithName(LegacyIds::sliders); sliders.isValid())
    {
        const juce::Identifier older{"ircabhcfreq"};
        // Unlike moveProperty, slider0 is always written. Without the older name it becomes 0.5,
        // replacing any slider0 already there.
        sliders.setProperty(makeIndexedId(sliderBase, 0),
                            sliders.hasProperty(older) ? sliders[older] : juce::var(0.5), nullptr);
        sliders.removeProperty(older, nullptr);
    }
    if (juce::ValueTree buttons = cab.getChildWithName(LegacyIds::buttons); buttons.isValid())
    {
        moveProperty(buttons, "ircabir", makeIndexedId(buttonBase, 0));
        moveProperty(buttons, "ircabhc", makeIndexedId(buttonBase, 1));
    }
    if (juce::ValueTree files = cab.getChildWithName(LegacyIds::files); files.isValid())
    {
        const juce::Identifier older{"ircabirfile"};
        // Likewise file0 is always written: an empty path when the older name is missing.
        files.setProperty(makeIndexedId(fileBase, 0),
                          files.hasProperty(older) ? files[older] : juce::var(juce::String()),
                          nullptr);
        files.removeProperty(older, nullptr);
    }
}

// The real root of a cubic in closed form, every step in single precision in this order.
struct CubicKnobLaw
{
    float c0, c1, c2, c3, c4, c5, c6, k, p0, p1, p2, p3, a, b, c;

    float operator()(float x) const
    {
        const float x2 = x * x;
        const float x3 = x2 * x;
        const float x4 = x2 * x2;
        const float x5 = x4 * x;
        const float x6 = x4 * x2;

        float d = c0 - c3 * x3;
        d = d + c2 * x2;
        d = d - c1 * x;
        d = d + c6 * x6;
        d = d - c5 * x5;
        d = d + c4 * x4;
        // A negative d gives NaN from sqrt, which passes through to the result; fiveDecimalText
        // later stores NaN as 0.
        const float s = std::sqrt(d);

        float p = p3 * x3 - p0;
        p = p - p2 * x2;
        p = p + p1 * x;

        const float u = s * k + p;
        // pow with this non-integer exponent gives NaN for a negative u, so only a non-negative u
        // yields a real cube root here.
        const float t = std::pow(u, 0.33333334f);
        return (a * t - b / t) + c;
    }
};

// Used by tovelBassFromLegacy during the upgrade of documents older than 1.0.99; kBrakkBass serves
// brakkBassFromLegacy the same way.
constexpr CubicKnobLaw kTovelBass{5.715313e11f,  2.2821424e13f, 1.9636466e15f, 4.709124e15f,
                                  1.2718537e16f, 1.1920524e16f, 1.2721156e16f, 5189.0f,
                                  1.3456028e9f,  2.2833011e11f, 2.7421154e11f, 5.8525745e11f,
                                  9.635768e-5f,  229.87984f,    0.035555985f};
constexpr CubicKnobLaw kBrakkBass{1.2236093e11f, 4.4748136e13f, 4.2213695e15f, 1.0124873e16f,
                                  2.7375825e16f, 2.5658154e16f, 2.7381462e16f, 20301.0f,
                                  7.03587e9f,    1.3105753e12f, 1.5739267e12f, 3.3592765e12f,
                                  4.925866e-5f,  47.998768f,    0.099256195f};

float onOff(bool on)
{
    // Boolean parameters are set as 0 or 1 on their normalised 0..1 range.
    return on ? 1.0f : 0.0f;
}
} // namespace

float tovelBassFromLegacy(float x)
{
    return kTovelBass(x);
}

float brakkBassFromLegacy(float x)
{
    return kBrakkBass(x);
}

float brakkTrebleFromLegacy(float x)
{
    // The endpoints are kept: x=0 gives 0, and x=1 gives 1.0868-0.5092+0.4224 = 1.0. Midway, x=0.5
    // gives 0.13585-0.1273+0.2112 = 0.21975.
    return ((x * x * x) * 1.0868f - (x * x) * 0.5092f) + x * 0.4224f;
}

std::vector<int> parseVersion(const juce::String& text)
{
    juce::StringArray parts;
    parts.addTokens(text, ".", "");
    std::vector<int> numbers;
    // Each dot-separated part goes through documentInt, so "1.1.99" gives {1, 1, 99}, and a
    // non-numeric part counts as 0.
    for (const auto& part : parts) numbers.push_back(documentInt(part));
    return numbers;
}

int compareVersions(const juce::String& a, const juce::String& b)
{
    const std::vector<int> left = parseVersion(a);
    const std::vector<int> right = parseVersion(b);
    // Missing trailing parts count as 0, so "1.1" equals "1.1.0", and "1.1.99" is below "1.2".
    for (size_t k = 0; k < std::max(left.size(), right.size()); ++k)
    {
        const int l = k < left.size() ? left[k] : 0;
        const int r = k < right.size() ? right[k] : 0;
        if (l != r) return l > r ? 1 : -1;
    }
    return 0;
}

juce::Identifier makeIndexedId(const juce::String& base, int index)
{
    return base + juce::String(index);
}

juce::String fiveDecimalText(float value)
{
    // NaN counts as 0.
    const float v = value > 0.0f ? juce::jmin(value, 1.0f) : 0.0f;
    // Rounds half up at five decimals. For example, 0.123456 scales to 12345.6, and adding 0.5
    // gives 12346, so the text is "0.12346". 1.0 gives "1.00000".
    const int scaled = static_cast<int>(v * 100000.0f + 0.5f);
    return juce::String(scaled / 100000) + "." + juce::String(scaled % 100000).paddedLeft('0', 5);
}

juce::String getPresetVersion(const juce::ValueTree& preset)
{
    // An absent version reads as empty text, which compares as all zeros, below both upgrade
    // thresholds.
    return preset[LegacyIds::version].toString();
}

void setPresetVersion(juce::ValueTree& preset)
{
    preset.setProperty(LegacyIds::version, stateVersion, nullptr);
}

juce::ValueTree getPresetAmpTree(juce::ValueTree& preset, int i)
{
    // The channel is clamped, so any index names an existing Amp child or creates it. Reading
    // bypass writes false when it is absent.
    juce::ValueTree amp = childOf(preset, makeIndexedId(ampPrefix, clampChannel(i)));
    readBool(amp, LegacyIds::bypass);
    return amp;
}

juce::ValueTree getPresetCabTree(juce::ValueTree& preset, int i)
{
    juce::ValueTree cab = childOf(preset, makeIndexedId(cabPrefix, clampChannel(i)));
    readBool(cab, LegacyIds::bypass);
    return cab;
}

float getPresetInLevel(juce::ValueTree& preset)
{
    return readUnitFloat(childOf(preset, LegacyIds::global), juce::Identifier(inLevelId));
}

void setPresetInLevel(juce::ValueTree& preset, float value)
{
    // Stored as five-decimal text like the document's own values, so a later read parses the
    // string through floatValue.
    childOf(preset, LegacyIds::global)
        .setProperty(juce::Identifier(inLevelId), fiveDecimalText(value), nullptr);
}

bool getPresetMute(juce::ValueTree& preset)
{
    return readBool(childOf(preset, LegacyIds::global), juce::Identifier(muteId));
}

int getPresetChannel(juce::ValueTree& preset)
{
    // A channel number outside 0..kNumChannels-1, or an unreadable one, is replaced by 0 in the
    // tree.
    return readOrReplace(
        childOf(preset, LegacyIds::global), juce::Identifier(channelId), intValue,
        [](int c) { return c >= 0 && c < kNumChannels; }, 0);
}

juce::String getPresetAmpModel(juce::ValueTree& preset, int i)
{
    juce::ValueTree amp = getPresetAmpTree(preset, i);
    const juce::String written = amp[LegacyIds::model].toString();
    juce::String model = ampModelNames[0].toString();
    // Any name not in ampModelNames, including an empty one, becomes the first name. The result is
    // always written back.
    for (const auto& name : ampModelNames)
        if (written == name.toString()) model = written;
    amp.setProperty(LegacyIds::model, model, nullptr);
    return model;
}

float getPresetSlider(juce::ValueTree& preset, int i, int j)
{
    return readUnitFloat(ampSliders(preset, i), makeIndexedId(sliderBase, j));
}

void setPresetSlider(juce::ValueTree& preset, int i, int j, float value)
{
    ampSliders(preset, i).setProperty(makeIndexedId(sliderBase, j), fiveDecimalText(value),
                                      nullptr);
}

float getPresetCabSlider(juce::ValueTree& preset, int i, int j)
{
    return readUnitFloat(cabChild(preset, i, LegacyIds::sliders), makeIndexedId(sliderBase, j));
}

bool getPresetButton(juce::ValueTree& preset, int i, int j)
{
    return readBool(cabChild(preset, i, LegacyIds::buttons), makeIndexedId(buttonBase, j));
}

juce::String getPresetFile(juce::ValueTree& preset, int i, int j)
{
    // Any value is usable as text, so only an absent file becomes the empty path.
    return readOrReplace(
        cabChild(preset, i, LegacyIds::files), makeIndexedId(fileBase, j),
        [](const juce::var& v) { return v.toString(); }, [](const juce::String&) { return true; },
        juce::String());
}

int getPresetError(juce::ValueTree& preset, int i, int j)
{
    juce::ValueTree files = cabChild(preset, i, LegacyIds::files);
    const juce::Identifier property = makeIndexedId(errorBase, j);
    // An absent error counts as 0. Codes outside 0..4 become 4, e.g. -1 and 7 both store 4, the
    // same range CabFileState keeps.
    const int code = files.hasProperty(property) ? intValue(files[property]) : 0;
    const int stored = code >= 0 && code <= 4 ? code : 4;
    files.setProperty(property, stored, nullptr);
    return stored;
}

void upgradeLegacyPreset(juce::ValueTree& preset)
{
    if (!isPreset(preset)) return;

    // Renaming runs before the knob conversions, so the 1.0.99 step finds knobs under their slider
    // names. A document older than 1.0.99 is also older than 1.1.99, so it gets both steps.
    if (compareVersions(getPresetVersion(preset), "1.1.99") < 0)
        for (int i = 0; i < kNumChannels; ++i) renameOlderNames(preset, i);

    // Renaming does not touch the version property; the version is stamped only after both steps.
    if (compareVersions(getPresetVersion(preset), "1.0.99") < 0)
    {
        const float x = getPresetInLevel(preset);
        // Scales the input level to two thirds. For example, 0.75 gives 1.5/3 = 0.5, stored as
        // "0.50000".
        setPresetInLevel(preset, (x + x) / 3.0f);

        for (int i = 0; i < kNumChannels; ++i)
        {
            const juce::String model = getPresetAmpModel(preset, i);
            // Only the models at indexes 1 and 2 have knobs converted: slider 1 for the first,
            // sliders 2 and 4 for the second.
            if (model == ampModelNames[1].toString())
            {
                setPresetSlider(preset, i, 1, tovelBassFromLegacy(getPresetSlider(preset, i, 1)));
            }
            else if (model == ampModelNames[2].toString())
            {
                setPresetSlider(preset, i, 2, brakkBassFromLegacy(getPresetSlider(preset, i, 2)));
                setPresetSlider(preset, i, 4, brakkTrebleFromLegacy(getPresetSlider(preset, i, 4)));
            }
        }
    }

    // A second upgrade of the same tree changes nothing.
    setPresetVersion(preset);
}

// Callers pass an already upgraded tree, so the older file name has been moved to file0 by now.
bool importLegacyPresetFiles(juce::ValueTree& preset, CabFileState& store)
{
    if (!isPreset(preset)) return false;
    for (int i = 0; i < kNumChannels; ++i)
    {
        // Stored as written; validated when handed to the cabinets.
        store.setCabFile(i, 0, getPresetFile(preset, i, 0));
        store.setCabError(i, 0, getPresetError(preset, i, 0));
    }
    // Returns true for any Preset tree, even one without files: a missing file becomes the empty
    // path, which clears that channel's file, and a missing error becomes 0.
    return true;
}

bool importLegacyPreset(juce::ValueTree& preset, juce::AudioProcessorValueTreeState& tree,
                        const ParameterIdTable& ids, CabFileState& store)
{
    if (!isPreset(preset)) return false;

    // Upgrading first means every getter below reads the new names and the converted knob values.
    upgradeLegacyPreset(preset);
    const bool filesImported = importLegacyPresetFiles(preset, store);

    // Values in 0..1, set as a user would; the channel last.
    setParameterNotifyingHost(tree, inLevelId, getPresetInLevel(preset));
    setParameterNotifyingHost(tree, muteId, onOff(getPresetMute(preset)));
    for (int i = 0; i < kNumChannels; ++i)
    {
        const juce::Identifier model{getPresetAmpModel(preset, i)};
        const auto found = std::find(ampModelNames.begin(), ampModelNames.end(), model);
        const int index =
            found != ampModelNames.end() ? static_cast<int>(found - ampModelNames.begin()) : 0;
        // The model index is divided by kNumAmpModels - 1, so the first model maps to 0 and the
        // last to 1.0.
        setParameterNotifyingHost(tree, ids.selectedAmpIds[i],
                                  static_cast<float>(index) /
                                      static_cast<float>(kNumAmpModels - 1));

        for (int j = 0; j < kNumAmpKnobs; ++j)
            setParameterNotifyingHost(tree, ids.ampSliderIds[i][j], getPresetSlider(preset, i, j));
        // Each channel has one cab slider, read from slider0 of its Cab child.
        setParameterNotifyingHost(tree, ids.cabSliderIds[i], getPresetCabSlider(preset, i, 0));
        for (int b = 0; b < kNumCabButtons; ++b)
            setParameterNotifyingHost(tree, ids.cabButtonIds[i][b],
                                      onOff(getPresetButton(preset, i, b)));
    }
    // Set last, as a whole channel index times 0.5, so channels 0, 1 and 2 become 0, 0.5 and 1.0.
    setParameterNotifyingHost(tree, channelId,
                              static_cast<float>(clampChannel(getPresetChannel(preset))) * 0.5f);

    // The result reports only the file import; the parameter setting above returns nothing to
    // check.
    return filesImported;
}

StateParseResult parseStateFormat1(const juce::XmlElement& root,
                                   juce::AudioProcessorValueTreeState& tree,
                                   const ParameterIdTable& ids, CabFileState& store)
{
    StateParseResult result;
    // A root with any other tag leaves both flags false.
    if (!hasTagIgnoringCase(root, StateIds::root)) return result;

    result.parametersLoaded = loadParametersElement(root, tree);

    const auto* element = findChildIgnoringCase(root, LegacyIds::preset);
    if (element == nullptr) return result;
    // The element was found ignoring case, but the tree's type must be exactly "Preset", so a
    // differently cased tag is ignored here.
    juce::ValueTree preset = juce::ValueTree::fromXml(*element);
    if (preset.getType() != LegacyIds::preset) return result;

    // The upgrade runs even when parameters are loaded, so that older file names are moved to
    // file0 before the files are read.
    upgradeLegacyPreset(preset);

    // With the parameters loaded, the preset contributes only its impulse-response files.
    if (result.parametersLoaded)
    {
        result.filesLoaded = importLegacyPresetFiles(preset, store);
        return result;
    }
    const bool imported = importLegacyPreset(preset, tree, ids, store);
    // Both flags take the import result, since importLegacyPreset sets the parameters and the
    // files together.
    return {imported, imported};
}
