/*
 * Builds the Settings app as six pages on a QStackedWidget, with path_ holding the navigation
 * stack so back buttons return in order. Rows call push(), which records the page, calls refresh()
 * and then shows it; pop() drops the top page unless only the root is left. refresh() derives row
 * and switch visibility and check state from added_, fullAccess_, fromAppPage_ and whether the
 * warning is up, with the switches' signals blocked, so only user clicks reach
 * keyboardAddedRequested and fullAccessRequested. setState() updates the two flags and refreshes.
 * Turning the full-access switch on goes through the warning alert before anything is asked.
 */
#include "device/phone/SettingsApp.h"

#include "device/phone/PhoneAlert.h"

#include <QEvent>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace lumetta::device {

const QString SettingsApp::fullAccessTitle = QStringLiteral("Allow Full Access for “Lumetta” Keyboards?");
const QString SettingsApp::fullAccessMessage = QStringLiteral(
    "Full access allows the developer of this keyboard to transmit anything you type, including things "
    "you have previously typed with this keyboard. This could include sensitive information such as "
    "your credit card details or street address.");

SettingsApp::SettingsApp(QWidget* parent)
    : QWidget(parent)
    , stack_(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("SettingsApp"));
    setAccessibleName(objectName());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(stack_);

    // Each page is created and added to the stack in this order; the root alone gets no back
    // button.
    root_ = makePage(QStringLiteral("settingsRoot"), QStringLiteral("Settings"), false);
    general_ = makePage(QStringLiteral("generalPage"), QStringLiteral("General"), true);
    keyboards_ = makePage(QStringLiteral("keyboardsPage"), QStringLiteral("Keyboards"), true);
    addKeyboard_ = makePage(QStringLiteral("addKeyboardPage"), QStringLiteral("Add New Keyboard"), true);
    appPage_ = makePage(QStringLiteral("lumettaAppPage"), QStringLiteral("Lumetta"), true);
    lumettaKeyboard_ = makePage(QStringLiteral("lumettaKeyboardPage"), QStringLiteral("Lumetta"), true);

    connect(addRow(root_, QStringLiteral("generalRow"), QStringLiteral("General")), &QPushButton::clicked,
        this, [this] { push(general_); });
    connect(addRow(root_, QStringLiteral("lumettaAppRow"), QStringLiteral("Lumetta")), &QPushButton::clicked,
        this, [this] { push(appPage_); });
    connect(addRow(general_, QStringLiteral("keyboardsRow"), QStringLiteral("Keyboards")),
        &QPushButton::clicked, this, [this] { push(keyboards_); });
    // A plain label, not a row: it navigates nowhere and is not kept in rows_, so palette changes
    // do not restyle it.
    auto* english = new QLabel(QStringLiteral("English (US)"), keyboards_);
    english->setAccessibleName(QStringLiteral("English"));
    keyboards_->layout()->addWidget(english);
    lumettaKeyboardRow_ = addRow(keyboards_, QStringLiteral("lumettaKeyboardRow"), QStringLiteral("Lumetta"));
    connect(lumettaKeyboardRow_, &QPushButton::clicked, this, [this] {
        // Set before push(), because push() refreshes before showing the page, and that refresh
        // decides whether lumettaKeyboardSwitch_ is visible.
        fromAppPage_ = false;
        push(lumettaKeyboard_);
    });
    connect(addRow(keyboards_, QStringLiteral("addKeyboardRow"), QStringLiteral("Add New Keyboard…")),
        &QPushButton::clicked, this, [this] { push(addKeyboard_); });
    addLumettaRow_ = addRow(addKeyboard_, QStringLiteral("addLumettaRow"), QStringLiteral("Lumetta"));
    connect(addLumettaRow_, &QPushButton::clicked, this, [this] {
        // Pops back to the Keyboards page first, then asks for the keyboard; the row itself stays
        // until setState() reports the keyboard as added.
        pop();
        Q_EMIT keyboardAddedRequested(true);
    });
    // This row's accessible name is the plain text “Keyboards”, the name the app page is pressed
    // by.
    connect(addRow(appPage_, QStringLiteral("Keyboards"), QStringLiteral("Keyboards")), &QPushButton::clicked,
        this, [this] {
            fromAppPage_ = true;
            push(lumettaKeyboard_);
        });
    lumettaKeyboardSwitch_
        = addSwitch(lumettaKeyboard_, QStringLiteral("lumettaKeyboardSwitch"), QStringLiteral("Lumetta"));
    // Forwards the switch's toggled value straight to the signal, so unchecking it asks with
    // false.
    connect(lumettaKeyboardSwitch_, &QCheckBox::toggled, this, &SettingsApp::keyboardAddedRequested);
    fullAccessSwitch_ = addSwitch(
        lumettaKeyboard_, QStringLiteral("fullAccessSwitch"), QStringLiteral("Allow Full Access"));
    // Routed through fullAccessToggled() so that turning the switch on first presents the warning.
    connect(fullAccessSwitch_, &QCheckBox::toggled, this, &SettingsApp::fullAccessToggled);

    alert_ = new PhoneAlert(this, QStringLiteral("fullAccessAlert"),
        { { QStringLiteral("Allow"), QStringLiteral("allowFullAccessButton") },
            { QStringLiteral("Don’t Allow"), QStringLiteral("dontAllowButton") } });
    connect(alert_->button(QStringLiteral("allowFullAccessButton")), &QPushButton::clicked, this, [this] {
        alert_->hide();
        // Allow leaves the switch checked and only asks; the switch shows the outcome once the
        // owner calls setState().
        Q_EMIT fullAccessRequested(true);
    });
    connect(alert_->button(QStringLiteral("dontAllowButton")), &QPushButton::clicked, this, [this] {
        alert_->hide();
        refresh(); // back to the device's state: off
    });

    // Stretches are added last, after every row and switch, so the content sits at the top of each
    // page; a widget added later would land below the stretch.
    for (QWidget* page : { root_, general_, keyboards_, addKeyboard_, appPage_, lumettaKeyboard_ })
        static_cast<QVBoxLayout*>(page->layout())->addStretch(1);
    // showRoot() seeds path_ with the root before any push(). For the default not-added state,
    // refresh() then hides lumettaKeyboardRow_ and both switches, and leaves addLumettaRow_
    // visible.
    showRoot();
    refresh();
}

QWidget* SettingsApp::makePage(const QString& name, const QString& title, bool back)
{
    // Created without a parent; stack_->addWidget() below reparents it to the stack. Object and
    // accessible names match, and currentPage() reports the accessible name.
    auto* page = new QWidget;
    page->setObjectName(name);
    page->setAccessibleName(name);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(16, 8, 16, 8);
    if (back) {
        auto* button = new QPushButton(QStringLiteral("‹ Back"), page);
        button->setObjectName(QStringLiteral("back"));
        button->setAccessibleName(QStringLiteral("back"));
        button->setFlat(true);
        connect(button, &QPushButton::clicked, this, &SettingsApp::pop);
        column->addWidget(button, 0, Qt::AlignLeft);
    }
    auto* heading = new QLabel(title, page);
    QFont large = heading->font();
    large.setPointSize(large.pointSize() + 10);
    large.setBold(true);
    heading->setFont(large);
    column->addWidget(heading);
    stack_->addWidget(page);
    return page;
}

QPushButton* SettingsApp::addRow(QWidget* page, const QString& name, const QString& text)
{
    auto* row = new QPushButton(text + QStringLiteral("  ›"), page);
    row->setObjectName(name);
    row->setAccessibleName(name);
    row->setFlat(true);
    // Every row is kept in rows_ so changeEvent() can restyle them all when the palette changes.
    rows_.push_back(row);
    styleRow(row);
    page->layout()->addWidget(row);
    return row;
}

QCheckBox* SettingsApp::addSwitch(QWidget* page, const QString& name, const QString& text)
{
    auto* box = new QCheckBox(text, page);
    box->setObjectName(name);
    box->setAccessibleName(name);
    box->setLayoutDirection(Qt::RightToLeft); // the switch at the row's end
    page->layout()->addWidget(box);
    return box;
}

// Bakes the current WindowText colour into the sheet by its hex name; for example, black gives
// "color: #000000".
void SettingsApp::styleRow(QPushButton* row) const
{
    // A style sheet keeps the colours it was given: set again whenever the palette changes.
    row->setStyleSheet(QStringLiteral("text-align: left; padding: 10px; color: %1;")
                           .arg(palette().color(QPalette::WindowText).name()));
}

void SettingsApp::changeEvent(QEvent* event)
{
    // Only palette changes restyle the rows; the base class still handles every event.
    if (event->type() == QEvent::PaletteChange) {
        for (QPushButton* row : rows_)
            styleRow(row);
    }
    QWidget::changeEvent(event);
}

void SettingsApp::setState(bool keyboardAdded, bool fullAccess)
{
    // Only stores the flags and refreshes; the blocked signals in refresh() keep this from
    // emitting.
    added_ = keyboardAdded;
    fullAccess_ = fullAccess;
    refresh();
}

void SettingsApp::refresh()
{
    lumettaKeyboardRow_->setVisible(added_);
    addLumettaRow_->setVisible(!added_);
    // The keyboard switch shows only when the page was reached from the app page's row, which set
    // fromAppPage_.
    lumettaKeyboardSwitch_->setVisible(fromAppPage_);
    fullAccessSwitch_->setVisible(added_);
    // Blocked so that setting the check state does not emit toggled and turn the device's state
    // back into a user request.
    const QSignalBlocker quietAdded(lumettaKeyboardSwitch_);
    const QSignalBlocker quietFull(fullAccessSwitch_);
    lumettaKeyboardSwitch_->setChecked(added_);
    // While the warning asks, the switch stays on.
    fullAccessSwitch_->setChecked(fullAccess_ || !alert_->isHidden());
}

void SettingsApp::fullAccessToggled(bool on)
{
    // Off needs no confirmation: any open warning is dismissed and false is asked at once.
    if (!on) {
        alert_->hide();
        Q_EMIT fullAccessRequested(false);
        return;
    }
    // The click has already checked the switch; refresh() keeps it checked while the alert is not
    // hidden.
    alert_->present(fullAccessTitle, fullAccessMessage);
}

void SettingsApp::push(QWidget* page)
{
    // refresh() runs before the page becomes current, so the page appears in its final state.
    path_.push_back(page);
    refresh();
    stack_->setCurrentWidget(page);
}

void SettingsApp::pop()
{
    // Never pops the root, so path_.back() below has a page; pressing back at the root stays
    // there.
    if (path_.size() > 1)
        path_.pop_back();
    // Leaving a page dismisses a pending full-access warning, and refresh() then unchecks the
    // switch unless fullAccess_ is set.
    alert_->hide();
    refresh();
    stack_->setCurrentWidget(path_.back());
}

void SettingsApp::showRoot()
{
    // Resets the whole stack; for example, root, general, keyboards becomes just root.
    path_ = { root_ };
    alert_->hide();
    stack_->setCurrentWidget(root_);
}

void SettingsApp::showLumettaAppPage()
{
    // Rebuilds the path as root then app page, so back from the app page returns to the root.
    showRoot();
    push(appPage_);
}

QString SettingsApp::currentPage() const
{
    return stack_->currentWidget()->accessibleName();
}

} // namespace lumetta::device
