#pragma once

#include "common/controls/PromptService.h"

#include <QStringList>

#include <deque>
#include <vector>

// Answers the program's message boxes and file choosers from a script while it lives, and records what was
// asked. With the script empty a message box is answered with its first button (OK or Yes) and a file chooser
// with Cancel, so that a test never waits on a modal window.
// Strict (the journeys): every message box must be the one the script expects next (ExpectMessage); any
// other is answered with its first button, kept among the unscripted ones and fails the test at once with
// its text.
class ScriptedPrompts : public Prompt::IAnswerer {
public:
    ScriptedPrompts();
    ~ScriptedPrompts() override;
    ScriptedPrompts(const ScriptedPrompts&) = delete;
    ScriptedPrompts& operator=(const ScriptedPrompts&) = delete;

    void AnswerMessage(int answer) { m_messageAnswers.push_back(answer); }
    // The first button's answer (OK or Yes), whatever the box's buttons.
    static constexpr int kFirstButton = 0;
    // What Esc or the box's close button answers (Cancel, or OK for a box with only OK).
    static constexpr int kEscape = -1;
    void SetStrict(bool strict) { m_strict = strict; }
    // Strict: the next message box the script expects, by its text or its text's number, and its answer.
    void ExpectMessage(const QString& text, int answer = kFirstButton);
    void ExpectMessage(int textNumber, int answer = kFirstButton);
    // The texts of the message boxes the script did not expect (strict only).
    const QStringList& Unscripted() const { return m_unscripted; }
    // The texts the script still expects.
    QStringList StillExpected() const;
    // The scripted answerer in place, if any.
    static ScriptedPrompts* Current();
    void AnswerFile(const QString& path) { m_fileAnswers.push_back(path); }

    const std::vector<Prompt::MessageRequest>& Messages() const { return m_messages; }
    const std::vector<Prompt::FileRequest>& Files() const { return m_files; }
    QStringList MessageTexts() const;
    void Clear();

    int Message(const Prompt::MessageRequest& request) override;
    QString File(const Prompt::FileRequest& request) override;

private:
    Prompt::IAnswerer* m_pPrevious;
    std::deque<int> m_messageAnswers;
    std::deque<QString> m_fileAnswers;
    std::vector<Prompt::MessageRequest> m_messages;
    std::vector<Prompt::FileRequest> m_files;
    struct Expected {
        QString text;
        int answer;
    };
    bool m_strict = false;
    std::deque<Expected> m_expected;
    QStringList m_unscripted;
};
