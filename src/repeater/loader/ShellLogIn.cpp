#include "repeater/loader/ShellLogIn.h"

namespace {

constexpr QByteArrayView kLoginPrompt = "login:";
constexpr QByteArrayView kPasswordPrompt = "Password:";
constexpr QByteArrayView kShellPrompt = "#";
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

// Where the line that ends at end (exclusive) starts.
qsizetype LineStart(QByteArrayView text, qsizetype end) {
    while (end > 0 && !IsLineEnd(text[end - 1])) {
        --end;
    }
    return end;
}

QByteArrayView Trim(QByteArrayView text) {
    while (!text.isEmpty() && IsBlank(text.front())) {
        text = text.sliced(1);
    }
    return TrimEnd(text);
}

// The first line from `from` on that is line (blanks around it aside), ended by a line end: where it
// ends, -1 for none. afterShellPrompt: also a line in which it follows a shell prompt ("/ # root", the
// echo of what was typed there).
qsizetype WholeLine(QByteArrayView text, QByteArrayView line, qsizetype from, bool afterShellPrompt = false) {
    for (qsizetype at = text.indexOf(line, from); at >= 0; at = text.indexOf(line, at + 1)) {
        qsizetype start = at;
        while (start > 0 && IsBlank(text[start - 1])) {
            --start;
        }
        const bool lineStart = start == 0 || IsLineEnd(text[start - 1]);
        const bool afterPrompt = afterShellPrompt && start < at && text[start - 1] == '#';
        if (!lineStart && !afterPrompt) {
            continue;
        }
        qsizetype end = at + line.size();
        while (end < text.size() && IsBlank(text[end])) {
            ++end;
        }
        if (end < text.size() && IsLineEnd(text[end])) {
            return end;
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
    if (passwordAt_ >= 0) {
        return kShellPrompt;
    }
    if (nameAt_ >= 0) {
        return QByteArrayView(kPasswordPrompt).chopped(1);
    }
    return kLoginPrompt;
}

bool CShellLogIn::NameEchoedBeforePrompt() const {
    const QByteArrayView text(text_);
    qsizetype end = LineStart(text, text.size());
    while (end > 0 && (IsLineEnd(text[end - 1]) || IsBlank(text[end - 1]))) {
        --end;
    }
    const qsizetype start = LineStart(text, end);
    return start >= nameAt_ && Trim(text.sliced(start, end - start)) == kUser;
}

bool CShellLogIn::NameEchoedAtShell() const {
    const QByteArrayView text(text_);
    const qsizetype promptLine = LineStart(text, text.size());
    const qsizetype end = WholeLine(text, kUser, nameAt_, true);
    return end >= 0 && end < promptLine;
}

bool CShellLogIn::AnsweredByShell() const {
    return proofAt_ >= 0 && WholeLine(text_, kProofAnswer, proofAt_) >= 0;
}

bool CShellLogIn::RefusedByLine() const {
    return WholeLine(text_, kLoginRefused, passwordAt_) >= 0;
}

QByteArray CShellLogIn::Type(Typed what, int64_t nowMs, bool* secret) {
    last_ = what;
    since_ = nowMs;
    switch (what) {
    case Typed::Name:
        nameAt_ = text_.size();
        proofAt_ = -1;
        ++names_;
        return QByteArray(kUser) + '\n';
    case Typed::Password:
        passwordAt_ = text_.size();
        proofAt_ = -1;
        if (secret) {
            *secret = true;
        }
        return password_ + '\n';
    case Typed::Proof:
        proofAt_ = text_.size();
        return QByteArray(kProof) + '\n';
    case Typed::Nothing:
        break;
    }
    return {};
}

QByteArray CShellLogIn::Receive(QByteArrayView text, int64_t nowMs, bool* secret) {
    if (secret) {
        *secret = false;
    }
    if (outcome_ != Outcome::Waiting) {
        return {};
    }
    text_ += text;
    if (AnsweredByShell()) {
        outcome_ = Outcome::LoggedIn;
        return {};
    }
    if (passwordAt_ >= 0 && RefusedByLine()) {
        outcome_ = Outcome::Refused;
        return {};
    }
    const bool shellPrompt = EndsWithShellPrompt(text_, kShellPrompt);
    const bool loginPrompt = EndsWithPrompt(text_, kLoginPrompt);
    // The command only a shell answers, typed once after the password (or the name).
    const auto proof = [&] { return proofAt_ < 0 ? Type(Typed::Proof, nowMs, secret) : QByteArray(); };
    if (passwordAt_ >= 0) {
        if (EndsWithPrompt(text_, kPasswordPrompt) && last_ == Typed::Proof) {
            outcome_ = Outcome::AskedAgain; // login took the command for a user name
            return {};
        }
        return shellPrompt || loginPrompt ? proof() : QByteArray();
    }
    if (nameAt_ < 0) {
        // Whatever reads it, the name is right: login takes it, or throws it away before it asks.
        return shellPrompt || loginPrompt ? Type(Typed::Name, nowMs, secret) : QByteArray();
    }
    if (EndsWithPrompt(text_, kPasswordPrompt)) {
        return last_ == Typed::Name ? Type(Typed::Password, nowMs, secret) : QByteArray();
    }
    if (loginPrompt && names_ < kMaxNames && NameEchoedBeforePrompt()) {
        return Type(Typed::Name, nowMs, secret); // login threw the name away before it asked
    }
    if (shellPrompt && NameEchoedAtShell()) {
        return proof(); // a shell that asks for no log-in ran the name as a command
    }
    return {};
}

void CShellLogIn::Tick(int64_t nowMs) {
    if (outcome_ == Outcome::Waiting && nowMs >= Deadline()) {
        outcome_ = Outcome::NoPrompt;
    }
}
