/*
 * Stands in for the user while tests run: it installs itself as the answerer the program asks,
 * records each request, and replies from queues filled beforehand. A message box is matched first
 * against the next expected text; strict mode fails the test on a mismatch, while otherwise the
 * queue of plain answers is used, then the first button. File choosers have a queue of their own.
 */
#include "ScriptedPrompts.h"

#include "common/Base.h"

#include <gtest/gtest.h>

namespace {

int FirstButton(const Prompt::MessageRequest& request) {
    return request.buttons == Prompt::kYesNo || request.buttons == Prompt::kYesNoCancel ? Prompt::kIdYes
                                                                                        : Prompt::kIdOk;
}

// A scripted answer as the box gives it: the first button and Esc stand for what that box answers.
int Resolved(int answer, const Prompt::MessageRequest& request) {
    // The two marker values become real button ids only here, because the same scripted answer can
    // meet boxes with different buttons.
    if (answer == ScriptedPrompts::kFirstButton) {
        return FirstButton(request);
    }
    return answer == ScriptedPrompts::kEscape ? Prompt::EscapeAnswer(request.buttons) : answer;
}

} // namespace

// The answerer found here comes back in the destructor, so nested objects must end in reverse
// order of creation.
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

// Forgets only what was recorded; queued answers, expected messages and the unscripted texts stay.
void ScriptedPrompts::Clear() {
    m_messages.clear();
    m_files.clear();
}

void ScriptedPrompts::ExpectMessage(const QString& text, int answer) {
    m_expected.push_back({text, answer});
}

// The text is looked up now, not when the box opens, so the language in use must already be
// loaded.
void ScriptedPrompts::ExpectMessage(int textNumber, int answer) {
    ExpectMessage(CBase::GetLangText(textNumber), answer);
}

QStringList ScriptedPrompts::StillExpected() const {
    QStringList texts;
    for (const Expected& e : m_expected) {
        texts << e.text;
    }
    return texts;
}

ScriptedPrompts* ScriptedPrompts::Current() {
    return dynamic_cast<ScriptedPrompts*>(Prompt::CurrentAnswerer());
}

int ScriptedPrompts::Message(const Prompt::MessageRequest& request) {
    m_messages.push_back(request);
    // Expected messages are matched in non-strict mode too, and only the front one counts, so
    // order matters.
    if (!m_expected.empty() && m_expected.front().text == request.text) {
        const int answer = m_expected.front().answer;
        m_expected.pop_front();
        return Resolved(answer, request);
    }
    if (m_strict) {
        m_unscripted << request.text;
        // This failure does not end the test, so the box still needs an answer. The expected entry
        // stays at the front for a later box.
        ADD_FAILURE() << "a message the script did not expect: \"" << request.text.toStdString() << "\""
                      << (m_expected.empty()
                              ? std::string(" (none expected)")
                              : " (expected: \"" + m_expected.front().text.toStdString() + "\")");
        return FirstButton(request);
    }
    if (!m_messageAnswers.empty()) {
        const int answer = m_messageAnswers.front();
        m_messageAnswers.pop_front();
        return Resolved(answer, request);
    }
    return FirstButton(request);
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
