#pragma once

#include "im/KeyboardLoader.h"
#include "osk/input/InputMethod.h"
#include "osk/input/VirtualKeyboard.h"
#include "osk/input/WaylandTextDocumentProxy.h"
#include "osk/startup/KeyReport.h"
#include "osk/theme/PortalColorScheme.h"
#include "osk/wayland/LayerSurface.h"
#include "osk/wayland/PointerInput.h"
#include "platform/typing/AutocompleteProvider.h"
#include "platform/typing/KeyboardInputViewController.h"

#include <QElapsedTimer>
#include <QObject>
#include <QWidget>
#include <memory>

namespace lumetta::osk {

class WaylandDisplay;

// The on-screen keyboard of a Wayland session: when a field activates the input method, the
// keyboard (a new controller from the plugin, as in every host) appears on a layer surface at the
// bottom of the screen with the proxy of that field; when the field deactivates, it goes. The
// keyboard's widgets live on Qt's offscreen platform and are painted into the surface where they
// change; pointer and touch over the surface come back to them as mouse events, and the popups
// they open (menus) are drawn on the surface too. Light or dark follows the session's colour
// scheme (the desktop portal's) where it has one: a change while shown makes the keyboard again
// in the new style, on the same surface.
//
// unavailable(): another input method holds the seat; nothing is shown. Main thread only;
// `display` outlives it.
class OskHost final : public QObject {
    Q_OBJECT
public:
    explicit OskHost(WaylandDisplay& display);
    ~OskHost() override;

    bool isShown() const { return surface_ != nullptr; }
    // Shows or hides the keyboard on request (the shell's), field or not: without a field its
    // keys go out through the virtual keyboard. The next field to activate or deactivate the
    // input method takes over again.
    void setVisible(bool visible);

Q_SIGNALS:
    void unavailable();
    void shownChanged(bool shown);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void show();
    void hide();
    void makeController();
    void dropController();
    void restyle();
    void fieldChanged();
    void logField() const;
    void applyTraits();
    void resized(QSize size);
    void followScale(int scale);
    void deliver(QEvent::Type type, QPointF position, Qt::MouseButtons buttons);
    void paint(QImage& target, const QRegion& region);
    void report();
    // The keyboard's top-level widgets on the surface: the root, then its visible popups.
    std::vector<QWidget*> windows() const;
    QPoint offsetOf(const QWidget* window) const;
    int keyboardHeight() const;

    WaylandDisplay& display_;
    InputMethod inputMethod_;
    VirtualKeyboard virtualKeyboard_;
    std::shared_ptr<WaylandTextDocumentProxy> proxy_;
    // Shared by every controller, so a dictionary loads once for the session (at the first key
    // press that needs it, as the keyboard decides).
    std::shared_ptr<AutocompleteProvider> autocomplete_;
    KeyboardLoader loader_;
    PortalColorScheme colorScheme_;
    std::unique_ptr<QWidget> root_;
    std::unique_ptr<KeyboardInputViewController> controller_;
    std::unique_ptr<LayerSurface> surface_;
    std::unique_ptr<PointerInput> pointer_;
    KeyReport report_;
    TextInputTraits traits_;
    bool painting_ = false;
    // What this host multiplies Qt's screen's ratio by (it starts at QT_SCALE_FACTOR).
    qreal screenFactor_ = 1;
    // LUMETTA_OSK_DEBUG: pointer events, commits and frames on stderr, in ms since start.
    bool debug_ = false;
    QElapsedTimer clock_;
};

} // namespace lumetta::osk
