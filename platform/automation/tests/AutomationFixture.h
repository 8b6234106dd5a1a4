#pragma once

// A small window to automate: a button that changes a label, a hidden button, a disabled one, a
// line edit, a password field and a notes field, on virtual time.

#include "platform/automation/AutomationCommands.h"
#include "testing/VirtualTimeTest.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>
#include <optional>

namespace lumetta::automation::testing {

struct FixtureWindow {
    FixtureWindow()
    {
        window.setAccessibleName(QStringLiteral("Main"));
        window.resize(320, 480);
        auto* layout = new QVBoxLayout(&window);
        // A nameless container: the tree shows its controls in its place.
        auto* group = new QWidget;
        auto* groupLayout = new QVBoxLayout(group);
        change = new QPushButton(QStringLiteral("Change"));
        status = new QLabel(QStringLiteral("Before"));
        status->setAccessibleName(QStringLiteral("Status"));
        groupLayout->addWidget(change);
        groupLayout->addWidget(status);
        layout->addWidget(group);
        hidden = new QPushButton(QStringLiteral("Hidden"));
        hidden->hide();
        disabled = new QPushButton(QStringLiteral("Disabled"));
        disabled->setEnabled(false);
        field = new QLineEdit(QStringLiteral("hello"));
        field->setAccessibleName(QStringLiteral("Field"));
        password = new QLineEdit(QStringLiteral("secret"));
        password->setAccessibleName(QStringLiteral("Password"));
        password->setEchoMode(QLineEdit::Password);
        notes = new QPlainTextEdit;
        notes->setAccessibleName(QStringLiteral("Notes"));
        for (QWidget* w : std::initializer_list<QWidget*> { hidden, disabled, field, password, notes })
            layout->addWidget(w);
        QObject::connect(
            change, &QPushButton::clicked, status, [this] { status->setText(QStringLiteral("After")); });
        window.show();
    }

    QWidget window;
    QPushButton* change;
    QLabel* status;
    QPushButton* hidden;
    QPushButton* disabled;
    QLineEdit* field;
    QLineEdit* password;
    QPlainTextEdit* notes;
};

class AutomationTest : public lumetta::testing::VirtualTimeTest {
protected:
    // Runs `command` and, for an answer that is not immediate, lets Qt deliver what it waits on
    // (a button's delayed click) until it comes.
    nlohmann::json run(const nlohmann::json& command)
    {
        const std::optional<nlohmann::json>& answer = start(command);
        EXPECT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 5000)) << command.dump();
        return answer.value_or(nlohmann::json());
    }

    // Starts `command`; the answer lands in the returned slot (shared so it outlives the test's
    // expectations about when it arrives).
    std::optional<nlohmann::json>& start(const nlohmann::json& command)
    {
        auto& slot = *answers.emplace_back(std::make_unique<std::optional<nlohmann::json>>());
        commands.run(command, [&slot](nlohmann::json answer) {
            EXPECT_FALSE(slot.has_value()) << "answered twice";
            slot = std::move(answer);
        });
        return slot;
    }

    FixtureWindow fixture;
    AutomationCommands commands { [this] { return Roots { &fixture.window }; } };
    std::vector<std::unique_ptr<std::optional<nlohmann::json>>> answers;
};

inline nlohmann::json ok()
{
    return { { "ok", true } };
}
inline nlohmann::json failure(const std::string& error)
{
    return { { "ok", false }, { "error", error } };
}

} // namespace lumetta::automation::testing
