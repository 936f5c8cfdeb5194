#pragma once

#include "common/controls/PromptService.h"

#include <QStringList>

#include <deque>
#include <vector>

// Answers the program's message boxes and file choosers from a script while it lives, and records what was
// asked. With the script empty a message box is answered with its first button (OK or Yes) and a file chooser
// with Cancel, so that a test never waits on a modal window.
class ScriptedPrompts : public Prompt::IAnswerer {
public:
    ScriptedPrompts();
    ~ScriptedPrompts() override;
    ScriptedPrompts(const ScriptedPrompts&) = delete;
    ScriptedPrompts& operator=(const ScriptedPrompts&) = delete;

    void AnswerMessage(int answer) { m_messageAnswers.push_back(answer); }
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
};
