#pragma once

#include "platform/automation/CommandFramer.h"

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>
#include <cstdio>
#include <deque>
#include <expected>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>

namespace lumetta::device {

// The headless device's conversation: commands in, framed by automation::CommandFramer (the same
// framing as an automation socket's), one JSON answer per line out, in the order the commands
// came, each answered once its (possibly waiting) command has finished. A line the framer refuses
// is answered with {"ok":false,"error":…} and the session goes on. The end of the input ends the
// session.
//
// The session owns neither stream: it reads `inputFd` when the event loop says it is readable and
// writes whole lines to `output`, flushed after each answer. The next command starts from
// MainQueue::main() after an answer. Main thread only.
class HeadlessSession : public QObject {
    Q_OBJECT
public:
    using Reply = std::function<void(nlohmann::json answer)>;
    // Runs one command and calls the reply exactly once, now or later on the main thread.
    using Runner = std::function<void(const nlohmann::json& command, Reply reply)>;

    HeadlessSession(int inputFd, std::FILE* output, Runner runner, QObject* parent = nullptr);
    ~HeadlessSession() override;

    // Feeds bytes as if they had been read (what the reader does; tests call it directly).
    void feed(const QByteArray& bytes);
    // No more input: the session finishes once the commands already read are answered.
    void endOfInput();

Q_SIGNALS:
    // The input ended and every command read has been answered.
    void finished();

private:
    void readInput();
    void runNext();
    void answer(const nlohmann::json& reply);

    std::unique_ptr<QSocketNotifier> notifier_;
    int inputFd_;
    std::FILE* output_;
    Runner runner_;
    automation::CommandFramer framer_;
    std::deque<automation::CommandFramer::Frame> frames_;
    bool running_ = false;
    bool inputEnded_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace lumetta::device
