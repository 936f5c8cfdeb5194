#include "repeater/loader/ShellLogIn.h"

#include "repeater/loader/ConsoleChars.h"

#include <utility>

namespace {

constexpr QByteArrayView kLoginPrompt = "login:";
constexpr QByteArrayView kPasswordPrompt = "Password:";
constexpr QByteArrayView kRootPrompt = "#";
constexpr QByteArrayView kUserPrompt = "$";
constexpr QByteArrayView kLoginRefused = "Login incorrect";

QByteArrayView TrimEnd(QByteArrayView text) {
    while (!text.isEmpty() && ConsoleChars::IsBlank(text.back())) {
        text.chop(1);
    }
    return text;
}

// Where the line that ends at end (exclusive) starts.
qsizetype LineStart(QByteArrayView text, qsizetype end) {
    while (end > 0 && !ConsoleChars::IsLineEnd(text[end - 1])) {
        --end;
    }
    return end;
}

// The terminal's echo of a typed line standing at `at` (the line, then the line end the terminal shows as
// CR LF): where it ends, past its LF; -1 when it does not stand there.
qsizetype EchoEnd(QByteArrayView text, qsizetype at, QByteArrayView line) {
    if (at < 0 || !text.sliced(at).startsWith(line)) {
        return -1;
    }
    qsizetype end = at + line.size();
    while (end < text.size() && text[end] == '\r') {
        ++end;
    }
    return end < text.size() && text[end] == '\n' ? end + 1 : -1;
}

// Whether what stands before `at` on its line is a prompt ending in this text and the blank printed after
// it: what was typed at `at` came while that prompt was the last thing the terminal had shown.
bool RightBehind(QByteArrayView text, qsizetype at, QByteArrayView prompt) {
    return at > 0 && ConsoleChars::IsBlank(text[at - 1]) && TrimEnd(text.first(at)).endsWith(prompt);
}

bool EndsWithAnyShellPrompt(QByteArrayView text) {
    return CShellLogIn::EndsWithShellPrompt(text, kRootPrompt) ||
           CShellLogIn::EndsWithShellPrompt(text, kUserPrompt);
}

// A line from `from` on that is this text alone (blanks around it aside), ended by a line end: where it
// ends, past its LF; -1 for none. A line that holds more than the text is none, nor is one that a bare CR
// only returns to its start.
qsizetype OwnLine(QByteArrayView text, QByteArrayView line, qsizetype from) {
    for (qsizetype at = text.indexOf(line, from); at >= 0; at = text.indexOf(line, at + 1)) {
        qsizetype start = at;
        while (start > 0 && ConsoleChars::IsBlank(text[start - 1])) {
            --start;
        }
        if (start > 0 && text[start - 1] != '\n') {
            continue;
        }
        qsizetype end = at + line.size();
        while (end < text.size() && ConsoleChars::IsBlank(text[end])) {
            ++end;
        }
        while (end < text.size() && text[end] == '\r') {
            ++end;
        }
        if (end < text.size() && text[end] == '\n') {
            return end + 1;
        }
    }
    return -1;
}

} // namespace

CShellLogIn::CShellLogIn(QByteArray password, int promptWaitMs, int64_t nowMs, int overallMs)
    : password_(std::move(password)), waitMs_(promptWaitMs), endsAt_(nowMs + overallMs), lastTextAt_(nowMs),
      lastTypedAt_(nowMs) {}

bool CShellLogIn::EndsWithPrompt(QByteArrayView text, QByteArrayView prompt) {
    return TrimEnd(text).endsWith(prompt);
}

bool CShellLogIn::EndsWithShellPrompt(QByteArrayView text, QByteArrayView prompt) {
    const QByteArrayView trimmed = TrimEnd(text);
    return trimmed.size() < text.size() && trimmed.endsWith(prompt);
}

QByteArrayView CShellLogIn::Awaited() const {
    if (passwordAt_ >= 0 || proofTyped_) {
        return kRootPrompt;
    }
    // Login read the name, or asked for it since it was typed: its "Password:" is what did not come.
    if (names_ > 0 && (LoginReadName() || LoginPromptSince(nameAt_))) {
        return kPasswordPrompt.chopped(1);
    }
    return kLoginPrompt;
}

bool CShellLogIn::LoginReadName() const {
    if (nameAt_ < 0) {
        return false;
    }
    const QByteArrayView text(text_);
    for (qsizetype at = text.indexOf(kUser, nameAt_); at >= 0; at = text.indexOf(kUser, at + 1)) {
        if (EchoEnd(text, at, kUser) >= 0 && RightBehind(text, at, kLoginPrompt)) {
            return true;
        }
    }
    return false;
}

bool CShellLogIn::PasswordAskedFor(QByteArrayView line, qsizetype from) const {
    const QByteArrayView text(text_);
    if (from < 0 || !EndsWithPrompt(text, kPasswordPrompt)) {
        return false;
    }
    const qsizetype prompt = TrimEnd(text).size() - kPasswordPrompt.size();
    const qsizetype promptLine = LineStart(text, prompt);
    // The echo is the line before the prompt's line.
    if (promptLine == 0 || text[promptLine - 1] != '\n') {
        return false;
    }
    qsizetype lineEnd = promptLine - 1;
    while (lineEnd > 0 && text[lineEnd - 1] == '\r') {
        --lineEnd;
    }
    const qsizetype echo = lineEnd - line.size();
    if (echo < from || EchoEnd(text, echo, line) != promptLine) {
        return false;
    }
    const QByteArrayView beforePrompt = text.sliced(promptLine, prompt - promptLine);
    if (beforePrompt.isEmpty()) {
        return RightBehind(text, echo, kLoginPrompt); // "VTR2160 login: root", then "Password: "
    }
    // Typed after login threw away what came before and before its prompt came out: "root", then
    // "VTR2160 login: Password: ".
    return EndsWithPrompt(beforePrompt, kLoginPrompt) && ConsoleChars::IsBlank(beforePrompt.back());
}

bool CShellLogIn::LoginPromptSince(qsizetype from) const {
    return from >= 0 && EndsWithPrompt(text_, kLoginPrompt) &&
           TrimEnd(text_).size() - kLoginPrompt.size() >= from;
}

bool CShellLogIn::ShellPromptSince(qsizetype from) const {
    return from >= 0 && EndsWithAnyShellPrompt(text_) && TrimEnd(text_).size() - 1 >= from;
}

qsizetype CShellLogIn::RefusalEnd() const {
    return passwordAt_ < 0 ? -1 : OwnLine(text_, kLoginRefused, passwordAt_);
}

QByteArray CShellLogIn::TypeName(int64_t nowMs) {
    ++names_;
    nameAt_ = typedAt_ = text_.size();
    proofTyped_ = false;
    lastTypedAt_ = nowMs;
    return QByteArray(kUser) + '\n';
}

QByteArray CShellLogIn::TypePassword(int64_t nowMs, bool* secret) {
    passwordAt_ = text_.size();
    lastTypedAt_ = nowMs;
    if (secret) {
        *secret = true;
    }
    return password_ + '\n';
}

QByteArray CShellLogIn::TypeProof(int64_t nowMs) {
    proofAt_ = text_.size();
    answerEnd_ = -1;
    lastTypedAt_ = nowMs;
    if (passwordAt_ < 0) {
        typedAt_ = proofAt_;
        proofTyped_ = true;
    }
    return QByteArray(kProof) + '\n';
}

QByteArray CShellLogIn::AfterPassword(int64_t nowMs) {
    if (proofAt_ > passwordAt_) {
        if (PasswordAskedFor(kProof, proofAt_)) {
            // Login took the command for a user name: it asked for the log-in again.
            outcome_ = RefusalEnd() >= 0 ? Outcome::Refused : Outcome::AskedAgain;
        }
        return {};
    }
    // The command, typed once after the password. A "login:" after login's refusal line waits for the quiet
    // that shows login asking again (Tick); the motd may quote the line.
    const QByteArrayView after = QByteArrayView(text_).sliced(passwordAt_);
    if (EndsWithAnyShellPrompt(after) ||
        (EndsWithPrompt(after, kLoginPrompt) && !LoginPromptSince(RefusalEnd()))) {
        return TypeProof(nowMs);
    }
    return {};
}

CShellLogIn::Quiet CShellLogIn::QuietTells() const {
    if (passwordAt_ >= 0) {
        return proofAt_ < passwordAt_ && LoginPromptSince(RefusalEnd()) ? Quiet::Refusal : Quiet::Nothing;
    }
    if (names_ == 0 || passwordDue_ >= 0) {
        return Quiet::Nothing;
    }
    if (LoginPromptSince(typedAt_)) {
        return names_ < kMaxNames ? Quiet::Name : Quiet::Nothing;
    }
    return !proofTyped_ && ShellPromptSince(typedAt_) ? Quiet::Proof : Quiet::Nothing;
}

QByteArray CShellLogIn::Receive(QByteArrayView text, int64_t nowMs, bool* secret) {
    if (secret) {
        *secret = false;
    }
    if (outcome_ != Outcome::Waiting || text.isEmpty()) {
        return {};
    }
    text_ += text;
    lastTextAt_ = nowMs;
    passwordDue_ = -1; // "Password:" that does not end what came is no prompt of login's
    if (proofAt_ >= 0 && answerEnd_ < 0) {
        answerEnd_ = OwnLine(text_, kProofAnswer, proofAt_);
    }
    if (answerEnd_ >= 0) {
        // Only a shell computes the answer; its prompt after it tells whether it runs as root.
        const QByteArrayView after = QByteArrayView(text_).sliced(answerEnd_);
        if (EndsWithShellPrompt(after, kRootPrompt)) {
            outcome_ = Outcome::LoggedIn;
        } else if (EndsWithShellPrompt(after, kUserPrompt)) {
            outcome_ = Outcome::NotRoot;
        }
        return {};
    }
    if (passwordAt_ >= 0) {
        return AfterPassword(nowMs);
    }
    if (names_ == 0) {
        // Whatever reads it, the name is right: login takes it, or throws it away before it asks.
        return EndsWithPrompt(text_, kLoginPrompt) || EndsWithAnyShellPrompt(text_) ? TypeName(nowMs)
                                                                                    : QByteArray();
    }
    if (!proofTyped_ && PasswordAskedFor(kUser, nameAt_)) {
        passwordDue_ = nowMs + kPasswordPauseMs;
    }
    return {};
}

void CShellLogIn::Closed() {
    // Login ends the session after its last refusal.
    if (outcome_ == Outcome::Waiting && RefusalEnd() >= 0) {
        outcome_ = Outcome::Refused;
    }
}

int64_t CShellLogIn::Due() const {
    int64_t due = std::min(QuietSince() + waitMs_, endsAt_);
    if (passwordDue_ >= 0) {
        due = std::min(due, passwordDue_);
    } else if (QuietTells() != Quiet::Nothing) {
        due = std::min(due, QuietSince() + kQuietMs);
    }
    return due;
}

QByteArray CShellLogIn::Tick(int64_t nowMs, bool* secret) {
    if (secret) {
        *secret = false;
    }
    if (outcome_ != Outcome::Waiting) {
        return {};
    }
    if (passwordDue_ >= 0 && nowMs >= passwordDue_) {
        passwordDue_ = -1;
        return TypePassword(nowMs, secret);
    }
    if (nowMs >= QuietSince() + kQuietMs) {
        switch (QuietTells()) {
        case Quiet::Name:
            return TypeName(nowMs);
        case Quiet::Proof:
            return TypeProof(nowMs);
        case Quiet::Refusal:
            outcome_ = Outcome::Refused;
            return {};
        case Quiet::Nothing:
            break;
        }
    }
    if (nowMs >= QuietSince() + waitMs_) {
        outcome_ = Outcome::NoPrompt;
    } else if (nowMs >= endsAt_) {
        outcome_ = Outcome::StillSending;
    }
    return {};
}
