#pragma once

#include "platform/typing/AutocompleteProvider.h"
#include "platform/typing/KeyboardActionHandler.h"
#include "platform/typing/KeyboardInputViewController.h"
#include "platform/typing/QtTextDocumentProxy.h"
#include "platform/typing/SystemKeyboardView.h"
#include "testing/EventLoopSpin.h"
#include "testing/VirtualTimeTest.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <fstream>
#include <memory>

namespace lumetta::testing {

// A keyboard controller shown offscreen beside a real host widget, on virtual time, with its own
// device home. The host gets the proxy the input-method module would give it.
class TypingTest : public VirtualTimeTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        // The keyboard never waits for a dictionary: the tests that type want English there.
        auto& provider = *environment().autocompleteProvider;
        provider.prepare(KeyboardLocale::english());
        ASSERT_TRUE(pumpUntil(
            queue, [&] { return provider.isReady(KeyboardLocale::english()); }, 20000));
        controller = std::make_unique<KeyboardInputViewController>(environment());
    }

    void TearDown() override
    {
        controller.reset();
        host.reset();
    }

    KeyboardInputViewController::Environment environment() const
    {
        KeyboardInputViewController::Environment e;
        e.deviceHome = home.path().toStdString();
        e.bundleId = "app.lumetta.keys";
        // Loading a dictionary takes a moment; the tests share one provider.
        static auto provider = std::make_shared<HunspellAutocompleteProvider>();
        e.autocompleteProvider = provider;
        return e;
    }

    std::filesystem::path systemStateFile() const
    {
        return std::filesystem::path(home.path().toStdString()) / "system.json";
    }

    void writeSystemState(const std::string& json) const { std::ofstream(systemStateFile()) << json; }

    // Shows `widget` as the focused host field and the keyboard beside it.
    template <class Host> Host* attachHost()
    {
        auto* widget = new Host();
        host.reset(widget);
        widget->resize(300, 120);
        widget->show();
        QApplication::setActiveWindow(widget);
        widget->setFocus();
        controller->setTextDocumentProxy(std::make_shared<QtTextDocumentProxy>(widget, systemStateFile()));
        present();
        EXPECT_EQ(QApplication::focusWidget(), widget);
        return widget;
    }

    void present()
    {
        // Shown like the input-method panel: a window that never takes the host's focus.
        controller->view()->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
        controller->view()->setAttribute(Qt::WA_ShowWithoutActivating);
        controller->view()->resize(390, 266);
        controller->present();
        controller->view()->show();
    }

    SystemKeyboardView& keyboard() const
    {
        return *static_cast<SystemKeyboardView*>(controller->keyboardView());
    }

    KeyboardKey* key(const QString& name) const
    {
        auto* k = keyboard().key(name);
        EXPECT_NE(k, nullptr) << "no key named " << name.toStdString();
        return k;
    }

    void tap(const QString& name)
    {
        if (auto* k = key(name))
            QTest::mouseClick(k, Qt::LeftButton);
    }

    // Types `text` by tapping keys as a person would: shift before capitals, the number keyboard
    // for digits and punctuation.
    void typeByKeys(const QString& text)
    {
        for (QChar c : text) {
            if (c == ' ') {
                tap("space");
            } else if (c == '\n') {
                tap("return");
            } else if (c.isLetter()) {
                if (c.isUpper())
                    tap("shift");
                tap(QString(c));
            } else {
                tap("numbers");
                tap(QString(c));
                if (controller->keyboardContext().keyboardType() != KeyboardType::alphabetic)
                    tap("letters");
            }
        }
    }

    QTemporaryDir home;
    std::unique_ptr<QWidget> host;
    std::unique_ptr<KeyboardInputViewController> controller;
};

} // namespace lumetta::testing
