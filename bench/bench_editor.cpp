// The editor's image drawing against the bare blit it is built on: a knob painted through its
// slider and look-and-feel, and an input panel painting its two meter rows, each beside
// Graphics::drawImage of the same frames from an already decoded image, in the same run.
// Goal: the widget paths cost at most twice the bare drawing.
// The whole window (default view and preset view) painted into a 984 x 461 image, beside one
// Graphics::drawImageAt of the main background. Goal: the default view at most 3 x that blit.

#include "PelmorAudioProcessor.h"
#include "editor/AmpPanels.h"
#include "editor/EditorStyle.h"
#include "editor/LevelPanels.h"
#include "editor/PluginEditor.h"
#include "editor/PresetsPanel.h"

#include <EditorArt.h>
#include <benchmark/benchmark.h>

namespace
{
juce::Image target(int w, int h)
{
    return juce::Image(juce::Image::ARGB, w, h, true);
}

void knobThroughLook(benchmark::State& state)
{
    BrakkPanel panel;
    panel.setBounds(0, 0, 672, 128);
    auto& knob = *panel.getKnob(0);
    knob.setValue(0.5, juce::dontSendNotification);
    auto img = target(60, 60);
    for (auto _ : state)
    {
        juce::Graphics g(img);
        knob.paintEntireComponent(g, false);
        benchmark::DoNotOptimize(img.getPixelData());
    }
}

void knobBareBlit(benchmark::State& state)
{
    const auto strip = embeddedImage(EditorArt::amp_knob_png, EditorArt::amp_knob_pngSize);
    auto img = target(60, 60);
    for (auto _ : state)
    {
        juce::Graphics g(img);
        g.drawImage(strip, 0, 0, 60, 60, 0, 30 * 60, 60, 60);
        benchmark::DoNotOptimize(img.getPixelData());
    }
}

// The input panel without its knob: its paint is the two meter rows.
void metersThroughPanel(benchmark::State& state)
{
    PelmorAudioProcessor processor;
    InputPanel panel(processor.apvts);
    panel.setBounds(0, 0, 319, 81);
    panel.knob->setVisible(false);
    panel.segments[0] = 12;
    panel.segments[1] = 20;
    auto img = target(319, 81);
    for (auto _ : state)
    {
        juce::Graphics g(img);
        panel.paint(g);
        benchmark::DoNotOptimize(img.getPixelData());
    }
}

void metersBareBlit(benchmark::State& state)
{
    const auto in0 = embeddedImage(EditorArt::meter_in_0_png, EditorArt::meter_in_0_pngSize);
    const auto in1 = embeddedImage(EditorArt::meter_in_1_png, EditorArt::meter_in_1_pngSize);
    auto img = target(319, 81);
    for (auto _ : state)
    {
        juce::Graphics g(img);
        g.drawImage(in0, 26, 14, 106, 15, 0, 15 * 12, 106, 15);
        g.drawImage(in1, 26, 41, 106, 15, 0, 15 * 20, 106, 15);
        benchmark::DoNotOptimize(img.getPixelData());
    }
}
void paintWholeEditor(benchmark::State& state, bool presetView)
{
    PelmorAudioProcessor processor;
    std::unique_ptr<PelmorAudioProcessorEditor> editor(
        static_cast<PelmorAudioProcessorEditor*>(processor.createEditor()));
    if (presetView) editor->mainPanel->presetsPanel->setShown(true);
    auto img = target(PelmorAudioProcessorEditor::kWidth, PelmorAudioProcessorEditor::kHeight);
    for (auto _ : state)
    {
        juce::Graphics g(img);
        editor->paintEntireComponent(g, false);
        benchmark::DoNotOptimize(img.getPixelData());
    }
}

void editorDefaultView(benchmark::State& state)
{
    paintWholeEditor(state, false);
}

void editorPresetView(benchmark::State& state)
{
    paintWholeEditor(state, true);
}

void mainBackgroundBlit(benchmark::State& state)
{
    const auto background =
        embeddedImage(EditorArt::main_background_png, EditorArt::main_background_pngSize);
    auto img = target(PelmorAudioProcessorEditor::kWidth, PelmorAudioProcessorEditor::kHeight);
    for (auto _ : state)
    {
        juce::Graphics g(img);
        g.drawImageAt(background, 0, 0);
        benchmark::DoNotOptimize(img.getPixelData());
    }
}
} // namespace

BENCHMARK(knobThroughLook);
BENCHMARK(knobBareBlit);
BENCHMARK(metersThroughPanel);
BENCHMARK(metersBareBlit);
BENCHMARK(editorDefaultView);
BENCHMARK(editorPresetView);
BENCHMARK(mainBackgroundBlit);

int main(int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juceRunning;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
