// The keyboard's two costs a user feels, each against a baseline measured in the same run:
//  - appearing: from constructing the keyboard controller to its first painted frame, against
//    showing a bare QWidget of the same size to its first paint (offscreen);
//  - typing: from a key click to the text being committed in a host QLineEdit (median and p99),
//    against setting the same text with QLineEdit::insert directly.
#include "platform/typing/KeyboardInputViewController.h"
#include "platform/typing/QtTextDocumentProxy.h"
#include "platform/typing/SystemKeyboardView.h"
#include "platform/ui/QtMainQueue.h"

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <vector>

namespace lumetta {
namespace {

using Clock = std::chrono::steady_clock;

const QSize keyboardSize(390, 266);

// Counts paint events of a widget.
class PaintWatcher final : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

void waitForPaint(const PaintWatcher& watcher)
{
    QElapsedTimer bound;
    bound.start();
    while (watcher.paints == 0 && bound.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

KeyboardInputViewController::Environment environment(const QTemporaryDir& home)
{
    KeyboardInputViewController::Environment e;
    e.deviceHome = home.path().toStdString();
    e.bundleId = "app.lumetta.keys";
    return e;
}

double milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

Clock::duration bareWidgetFirstFrame()
{
    const auto start = Clock::now();
    QWidget widget;
    PaintWatcher watcher;
    widget.installEventFilter(&watcher);
    widget.resize(keyboardSize);
    widget.show();
    waitForPaint(watcher);
    return Clock::now() - start;
}

void BM_BareWidgetFirstFrame(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(std::chrono::duration<double>(bareWidgetFirstFrame()).count());
}
BENCHMARK(BM_BareWidgetFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_KeyboardControllerFirstFrame(benchmark::State& state)
{
    QTemporaryDir home;
    Clock::duration keyboardTotal {}, bareTotal {};
    for (auto _ : state) {
        // The baseline runs beside each measured appearance, so both see the same machine load.
        state.PauseTiming();
        bareTotal += bareWidgetFirstFrame();
        state.ResumeTiming();
        const auto start = Clock::now();
        KeyboardInputViewController controller(environment(home));
        QWidget* view = controller.view();
        controller.present();
        PaintWatcher watcher;
        controller.keyboardView()->installEventFilter(&watcher);
        view->resize(keyboardSize);
        view->show();
        waitForPaint(watcher);
        keyboardTotal += Clock::now() - start;
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    const double iterations = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["keyboard_ms"] = milliseconds(keyboardTotal) / iterations;
    state.counters["bare_widget_ms"] = milliseconds(bareTotal) / iterations;
    state.counters["ratio"] = milliseconds(keyboardTotal) / std::max(milliseconds(bareTotal), 1e-9);
}
BENCHMARK(BM_KeyboardControllerFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Percentiles of per-press latencies, reported as counters (milliseconds).
void reportLatencies(benchmark::State& state, std::vector<double> samples)
{
    if (samples.empty())
        return;
    std::ranges::sort(samples);
    state.counters["median_ms"] = samples[samples.size() / 2];
    state.counters["p99_ms"] = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
}

const QString typed = QStringLiteral("the quick brown fox jumps over the lazy dog ");

void BM_BaselineLineEditInsert(benchmark::State& state)
{
    QLineEdit edit;
    edit.show();
    std::vector<double> samples;
    int i = 0;
    for (auto _ : state) {
        const QString c = typed.mid(i++ % typed.size(), 1);
        if (edit.text().size() > 200)
            edit.clear();
        const auto start = Clock::now();
        edit.insert(c);
        samples.push_back(milliseconds(Clock::now() - start));
    }
    reportLatencies(state, std::move(samples));
}
BENCHMARK(BM_BaselineLineEditInsert)->Unit(benchmark::kMicrosecond);

// How a key is pressed: a mouse click as a finger taps it, or its accessible press action as
// automation, a screen reader, the tour and the tests press it.
enum class Press { click, accessibility };

// A key press timed until the text is committed (a press that lands later, on a timer, is waited
// for, up to two seconds).
void pressesToCommit(benchmark::State& state, Press press, bool autocomplete)
{
    QTemporaryDir home;
    KeyboardInputViewController controller(environment(home));
    controller.feedbackContext() = FeedbackContext { false, false, HapticFeedback::none };
    controller.autocompleteContext().setAutocorrectEnabled(autocomplete);
    controller.autocompleteContext().setAutocompleteEnabled(autocomplete);
    QLineEdit edit;
    edit.show();
    controller.setTextDocumentProxy(std::make_shared<QtTextDocumentProxy>(
        &edit, std::filesystem::path(home.path().toStdString()) / "system.json"));
    controller.view()->resize(keyboardSize);
    controller.present();
    controller.view()->show();
    auto& keyboard = *static_cast<SystemKeyboardView*>(controller.keyboardView());
    // Warm up: the dictionary loads on the first letter.
    QTest::mouseClick(keyboard.key("a"), Qt::LeftButton);
    edit.clear();

    std::vector<double> samples;
    int i = 0;
    for (auto _ : state) {
        const QString c = typed.mid(i++ % typed.size(), 1);
        if (edit.text().size() > 200)
            edit.clear();
        KeyboardKey* key = keyboard.key(c == " " ? QStringLiteral("space") : c);
        const QString before = edit.text();
        const auto start = Clock::now();
        if (press == Press::click) {
            QTest::mouseClick(key, Qt::LeftButton);
        } else {
            QAccessible::queryAccessibleInterface(key)->actionInterface()->doAction(
                QAccessibleActionInterface::pressAction());
            while (edit.text() == before && Clock::now() - start < std::chrono::seconds(2))
                QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 1);
        }
        samples.push_back(milliseconds(Clock::now() - start));
        if (edit.text() == before) {
            state.SkipWithError(("key press committed nothing: " + before + "|" + c).toStdString().c_str());
            break;
        }
    }
    reportLatencies(state, std::move(samples));
}

void BM_KeyPressToCommit(benchmark::State& state)
{
    pressesToCommit(state, Press::click, state.range(0) != 0);
}
BENCHMARK(BM_KeyPressToCommit)->Arg(0)->Arg(1)->ArgName("autocomplete")->Unit(benchmark::kMicrosecond);

void BM_AccessibilityPressToCommit(benchmark::State& state)
{
    pressesToCommit(state, Press::accessibility, false);
}
BENCHMARK(BM_AccessibilityPressToCommit)->Unit(benchmark::kMicrosecond)->Iterations(200);

} // namespace
} // namespace lumetta

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    lumetta::QtMainQueue queue;
    lumetta::MainQueue::Installation installation(queue);
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
