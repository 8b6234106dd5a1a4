/*
 * Records each tap-feedback impact as a haptics line in the program's event log. A short-lived
 * generator of medium style turns the impact into a record and passes a failed append to
 * reportEventLogFailure. The shared instance opens the event file named by the process's analytics
 * settings on first use.
 */
#include "shared/analytics/HapticsManager.h"

#include "platform/analytics/AnalyticsServiceSettings.h"
#include "platform/analytics/FeedbackRecorder.h"

namespace lumetta {
namespace {

// A generator of one style; firing records the impact.
class ImpactFeedbackGenerator {
public:
    enum class Style { light, medium, heavy };

    ImpactFeedbackGenerator(Style style, const EventLog& log)
        : style_(style)
        , log_(log)
    {
    }

    void impactOccurred() const
    {
        // Indexed by the Style enumerator's value, so this order must stay light, medium, heavy.
        static constexpr const char* names[] = { "light", "medium", "heavy" };
        if (auto written = log_.append(hapticImpactRecord(names[static_cast<int>(style_)])); !written)
            reportEventLogFailure(written.error());
    }

private:
    Style style_;
    const EventLog& log_;
};

} // namespace

HapticsManager& HapticsManager::shared()
{
    static HapticsManager* const manager
        = new HapticsManager(std::make_shared<EventLog>(AnalyticsServiceSettings::process().eventFile));
    return *manager;
}

HapticsManager::HapticsManager(std::shared_ptr<const EventLog> log)
    : log_(std::move(log))
{
}

void HapticsManager::impact() const
{
    ImpactFeedbackGenerator(ImpactFeedbackGenerator::Style::medium, *log_).impactOccurred();
}

} // namespace lumetta
