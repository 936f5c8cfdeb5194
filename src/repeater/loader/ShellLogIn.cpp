#include "repeater/loader/ShellLogIn.h"

#include <algorithm>

namespace {

constexpr QByteArrayView kLoginPrompt = "login:";
constexpr QByteArrayView kPasswordPrompt = "Password:";
constexpr QByteArrayView kRootPrompt = "#";
constexpr QByteArrayView kUserPrompt = "$";
constexpr QByteArrayView kLoginRefused = "Login incorrect";

bool IsLineEnd(char c) {
    return c == '\r' || c == '\n';
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

QByteArrayView TrimEnd(QByteArrayView text) {
    while (!text.isEmpty() && IsBlank(text.back())) {
        text.chop(1);
    }
    return text;
}

bool IsBlankText(QByteArrayView text) {
    for (const char c : text) {
        if (!IsBlank(c) && !IsLineEnd(c)) {
            return false;
        }
    }
    return true;
}

// Where the line that ends at end (exclusive) starts.
qsizetype LineStart(QByteArrayView text, qsizetype end) {
    while (end > 0 && !IsLineEnd(text[end - 1])) {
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
    return at > 0 && IsBlank(text[at - 1]) && TrimEnd(text.first(at)).endsWith(prompt);
}

// The first echo of the line typed at `from` that ends by `to`: where it ends, -1 for none. The terminal
// shows the echo where its output stands: at the start of a line (a banner written a line at a time), right
// behind a prompt, or inside a line where a banner written at once waited for room (right behind a character
// or inside a run of blanks that pads a box's row). A line that ends in the word after a single blank ("log
// in as root") is the banner's own: taken for the echo, it would have the name typed again where login may
// already ask for the password.
qsizetype FirstEchoEnd(QByteArrayView text, QByteArrayView line, qsizetype from, qsizetype to) {
    for (qsizetype at = text.indexOf(line, from); at >= 0 && at < to; at = text.indexOf(line, at + 1)) {
        const bool echoPlace = at == 0 || !IsBlank(text[at - 1]) || (at >= 2 && IsBlank(text[at - 2])) ||
                               RightBehind(text, at, "login:") || RightBehind(text, at, "#") ||
                               RightBehind(text, at, "$");
        if (const qsizetype end = EchoEnd(text, at, line); echoPlace && end >= 0 && end <= to) {
            return end;
        }
    }
    return -1;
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
        while (start > 0 && IsBlank(text[start - 1])) {
            --start;
        }
        if (start > 0 && text[start - 1] != '\n') {
            continue;
        }
        qsizetype end = at + line.size();
        while (end < text.size() && IsBlank(text[end])) {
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

CShellLogIn::CShellLogIn(QByteArray password, int promptWaitMs, int64_t nowMs)
    : password_(std::move(password)), waitMs_(promptWaitMs), since_(nowMs) {}

bool CShellLogIn::EndsWithPrompt(QByteArrayView text, QByteArrayView prompt) {
    return TrimEnd(text).endsWith(prompt);
}

bool CShellLogIn::EndsWithShellPrompt(QByteArrayView text, QByteArrayView prompt) {
    const QByteArrayView trimmed = TrimEnd(text);
    return trimmed.size() < text.size() && trimmed.endsWith(prompt);
}

QByteArrayView CShellLogIn::Awaited() const {
    if (passwordAt_ >= 0 || proofAt_ >= 0) {
        return kRootPrompt;
    }
    if (nameAt_ >= 0) {
        return kPasswordPrompt.chopped(1);
    }
    return kLoginPrompt;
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
    return EndsWithPrompt(beforePrompt, kLoginPrompt) && IsBlank(beforePrompt.back());
}

bool CShellLogIn::ShellRanName() const {
    const QByteArrayView text(text_);
    const qsizetype promptLine = LineStart(text, text.size());
    for (qsizetype at = text.indexOf(kUser, nameAt_); at >= 0 && at < promptLine;
         at = text.indexOf(kUser, at + 1)) {
        const qsizetype end = EchoEnd(text, at, kUser);
        if (end >= 0 && end <= promptLine &&
            (RightBehind(text, at, kRootPrompt) || RightBehind(text, at, kUserPrompt))) {
            return true;
        }
    }
    return false;
}

QByteArray CShellLogIn::TypeName(int64_t nowMs) {
    since_ = nowMs;
    nameAt_ = typedAt_ = text_.size();
    proofTyped_ = false;
    return QByteArray(kUser) + '\n';
}

QByteArray CShellLogIn::TypePassword(int64_t nowMs, bool* secret) {
    since_ = nowMs;
    passwordAt_ = text_.size();
    if (secret) {
        *secret = true;
    }
    return password_ + '\n';
}

QByteArray CShellLogIn::TypeProof(int64_t nowMs) {
    since_ = nowMs;
    proofAt_ = text_.size();
    answerEnd_ = -1;
    if (passwordAt_ < 0) {
        typedAt_ = proofAt_;
        proofTyped_ = true;
    }
    return QByteArray(kProof) + '\n';
}

QByteArray CShellLogIn::BeforePassword(int64_t nowMs, bool* secret) {
    const QByteArrayView text(text_);
    const bool loginPrompt = EndsWithPrompt(text, kLoginPrompt);
    if (typedAt_ < 0) {
        // Whatever reads it, the name is right: login takes it, or throws it away before it asks.
        return loginPrompt || EndsWithAnyShellPrompt(text) ? TypeName(nowMs) : QByteArray();
    }
    if (!proofTyped_ && PasswordAskedFor(kUser, nameAt_)) {
        return TypePassword(nowMs, secret);
    }
    if (loginPrompt) {
        // Login asks for the name after what was typed last came back: it threw that away.
        const qsizetype promptLine = LineStart(text, text.size());
        const qsizetype echoEnd = FirstEchoEnd(
            text, proofTyped_ ? QByteArrayView(kProof) : QByteArrayView(kUser), typedAt_, promptLine);
        if (echoEnd < 0) {
            return {};
        }
        // Asked right after the echo, other lines aside: a login that read the name and wants it again, or
        // one that threw it away as a banner ended. After other lines it is a prompt that came after the
        // banner a name was typed into, which login prints only once.
        if (IsBlankText(text.sliced(echoEnd, promptLine - echoEnd))) {
            if (namesAgain_ + 1 >= kMaxNames) {
                return {};
            }
            ++namesAgain_;
        }
        return TypeName(nowMs);
    }
    if (!proofTyped_ && EndsWithAnyShellPrompt(text) && ShellRanName()) {
        return TypeProof(nowMs); // a shell that asks for no log-in ran the name as a command
    }
    return {};
}

QByteArray CShellLogIn::AfterPassword(int64_t nowMs) {
    if (OwnLine(text_, kLoginRefused, passwordAt_) >= 0) {
        outcome_ = Outcome::Refused;
        return {};
    }
    if (proofAt_ > passwordAt_) {
        if (PasswordAskedFor(kProof, proofAt_)) {
            outcome_ = Outcome::AskedAgain; // login took the command for a user name
        }
        return {};
    }
    // The command, typed once after the password.
    const QByteArrayView after = QByteArrayView(text_).sliced(passwordAt_);
    return EndsWithPrompt(after, kLoginPrompt) || EndsWithAnyShellPrompt(after) ? TypeProof(nowMs)
                                                                                : QByteArray();
}

QByteArray CShellLogIn::Receive(QByteArrayView text, int64_t nowMs, bool* secret) {
    if (secret) {
        *secret = false;
    }
    if (outcome_ != Outcome::Waiting) {
        return {};
    }
    text_ += text;
    if (!text.isEmpty()) {
        lastTextAt_ = nowMs;
    }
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
    QByteArray typed = BeforePassword(nowMs, secret);
    nameUnanswered_ = typed.isEmpty() && LoginAskedSinceTyped();
    return typed;
}

bool CShellLogIn::LoginAskedSinceTyped() const {
    const QByteArrayView text(text_);
    return typedAt_ >= 0 && EndsWithPrompt(text, kLoginPrompt) &&
           TrimEnd(text).size() - kLoginPrompt.size() >= typedAt_;
}

int64_t CShellLogIn::Deadline() const {
    // Login asking for the name after it was typed, with no echo that tells: the wait runs from the last
    // text.
    return (nameUnanswered_ ? std::max(since_, lastTextAt_) : since_) + waitMs_;
}

QByteArray CShellLogIn::Tick(int64_t nowMs) {
    if (outcome_ != Outcome::Waiting || nowMs < Deadline()) {
        return {};
    }
    // Login has asked for the name since it was typed and nothing more came for a whole wait: no echo is on
    // its way, login is not reading a name it was given. It gets the name again.
    if (nameUnanswered_ && namesAgain_ + 1 < kMaxNames) {
        ++namesAgain_;
        nameUnanswered_ = false;
        return TypeName(nowMs);
    }
    outcome_ = Outcome::NoPrompt;
    return {};
}
