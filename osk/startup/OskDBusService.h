#pragma once

#include <QDBusAbstractAdaptor>
#include <QObject>
#include <functional>

namespace lumetta::osk {

// Phosh's on-screen keyboard interface on the session bus: the name and object sm.puri.OSK0
// (/sm/puri/OSK0) with the `Visible` property and `SetVisible(bool)`, so the shell can show and
// hide the keyboard as it does its own. `visible` reads the keyboard's state; `setVisible` asks
// for a change. Call visibilityChanged() whenever the keyboard shows or hides: it emits
// PropertiesChanged. Main thread only.
class OskDBusService final : public QObject {
    Q_OBJECT
public:
    OskDBusService(std::function<bool()> visible, std::function<void(bool)> setVisible);
    ~OskDBusService() override;

    // Claims the name on the session bus; false (with the reason on stderr) when there is no
    // session bus or another keyboard holds the name.
    bool registerOnSessionBus();
    void visibilityChanged();

    bool visible() const { return visible_(); }
    void setVisible(bool visible) { setVisible_(visible); }

private:
    std::function<bool()> visible_;
    std::function<void(bool)> setVisible_;
    bool registered_ = false;
};

// The adaptor that exports the interface (its name and members are the D-Bus ones).
class OskDBusAdaptor final : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "sm.puri.OSK0")
    Q_PROPERTY(bool Visible READ visible)
public:
    explicit OskDBusAdaptor(OskDBusService* service);
    bool visible() const;

public Q_SLOTS:
    void SetVisible(bool visible);

private:
    OskDBusService* service_;
};

} // namespace lumetta::osk
