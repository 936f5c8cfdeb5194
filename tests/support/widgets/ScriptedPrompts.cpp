#include "ScriptedPrompts.h"

ScriptedPrompts::ScriptedPrompts() : m_pPrevious(Prompt::CurrentAnswerer()) {
    Prompt::SetAnswerer(this);
}

ScriptedPrompts::~ScriptedPrompts() {
    Prompt::SetAnswerer(m_pPrevious);
}

QStringList ScriptedPrompts::MessageTexts() const {
    QStringList texts;
    for (const auto& m : m_messages) {
        texts << m.text;
    }
    return texts;
}

void ScriptedPrompts::Clear() {
    m_messages.clear();
    m_files.clear();
}

int ScriptedPrompts::Message(const Prompt::MessageRequest& request) {
    m_messages.push_back(request);
    if (!m_messageAnswers.empty()) {
        const int answer = m_messageAnswers.front();
        m_messageAnswers.pop_front();
        return answer;
    }
    return request.buttons == Prompt::kYesNo || request.buttons == Prompt::kYesNoCancel ? Prompt::kIdYes
                                                                                        : Prompt::kIdOk;
}

QString ScriptedPrompts::File(const Prompt::FileRequest& request) {
    m_files.push_back(request);
    if (!m_fileAnswers.empty()) {
        const QString path = m_fileAnswers.front();
        m_fileAnswers.pop_front();
        return path;
    }
    return QString();
}
