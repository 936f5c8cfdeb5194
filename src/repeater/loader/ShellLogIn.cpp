#include "repeater/loader/ShellLogIn.h"

namespace {

constexpr QByteArrayView kLoginPrompt = "login:";
constexpr QByteArrayView kPasswordPrompt = "Password";
constexpr QByteArrayView kShellPrompt = "#";
constexpr QByteArrayView kLoginRefused = "Login incorrect";

bool IsLineEnd(char c) {
    return c == '\r' || c == '\n';
}

QByteArrayView TrimEnd(QByteArrayView text) {
    while (!text.isEmpty() && text.back() == ' ') {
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

} // namespace

CShellLogIn::CShellLogIn(QByteArray password, int promptWaitMs, int64_t nowMs)
    : password_(std::move(password)), waitMs_(promptWaitMs), since_(nowMs) {}

bool CShellLogIn::EndsWithPrompt(QByteArrayView text, QByteArrayView prompt) {
    return TrimEnd(text).endsWith(prompt);
}

QByteArrayView CShellLogIn::LastLine(QByteArrayView text) {
    return TrimEnd(text.sliced(LineStart(text, text.size())));
}

QByteArrayView CShellLogIn::Awaited() const {
    switch (stage_) {
    case Stage::User:
        return kLoginPrompt;
    case Stage::Password:
        return kPasswordPrompt;
    case Stage::Shell:
        break;
    }
    return kShellPrompt;
}

bool CShellLogIn::Confirmed(QByteArrayView prompt) const {
    const QByteArrayView text(text_);
    const qsizetype start = LineStart(text, text.size());
    const QByteArrayView last = LastLine(text);
    if (askedAt_ < 0 || start < askedAt_ || !last.endsWith(prompt)) {
        return false;
    }
    // The line before it, empty lines (the echo of the empty line typed) passed over.
    qsizetype end = start;
    while (end > 0 && IsLineEnd(text[end - 1])) {
        --end;
    }
    return end > 0 && TrimEnd(text.sliced(LineStart(text, end), end - LineStart(text, end))) == last;
}

bool CShellLogIn::RefusedByLine() const {
    // The line itself, ended: a line that merely begins so goes on.
    for (qsizetype at = text_.indexOf(kLoginRefused); at >= 0; at = text_.indexOf(kLoginRefused, at + 1)) {
        if (at > 0 && !IsLineEnd(text_[at - 1])) {
            continue;
        }
        qsizetype end = at + kLoginRefused.size();
        while (end < text_.size() && text_[end] == ' ') {
            ++end;
        }
        if (end < text_.size() && IsLineEnd(text_[end])) {
            return true;
        }
    }
    return false;
}

QByteArray CShellLogIn::Next(Stage stage, int64_t nowMs, QByteArray answer) {
    stage_ = stage;
    since_ = nowMs;
    text_.clear();
    askedAt_ = -1;
    lastAskAt_ = -1;
    return answer;
}

QByteArray CShellLogIn::Receive(QByteArrayView text, int64_t nowMs, bool* secret) {
    if (secret) {
        *secret = false;
    }
    if (outcome_ != Outcome::Waiting) {
        return {};
    }
    text_ += text;
    switch (stage_) {
    case Stage::User:
        if (Confirmed(kShellPrompt)) {
            outcome_ = Outcome::LoggedIn; // a shell that asks for no log-in
            return {};
        }
        if (Confirmed(kLoginPrompt)) {
            return Next(Stage::Password, nowMs, "root\n");
        }
        break;
    case Stage::Password:
        if (text_.contains(kPasswordPrompt)) {
            if (secret) {
                *secret = true;
            }
            return Next(Stage::Shell, nowMs, password_ + '\n');
        }
        if (Confirmed(kShellPrompt)) {
            outcome_ = Outcome::LoggedIn; // root without a password
            return {};
        }
        break;
    case Stage::Shell:
        if (RefusedByLine()) {
            outcome_ = Outcome::Refused;
            return {};
        }
        if (Confirmed(kLoginPrompt)) {
            outcome_ = Outcome::AskedAgain;
            return {};
        }
        if (Confirmed(kShellPrompt)) {
            outcome_ = Outcome::LoggedIn;
            return {};
        }
        break;
    }
    // A prompt of this stage ends what has come: ask again, once for each place it ends at.
    const bool prompt = EndsWithPrompt(text_, kShellPrompt) ||
                        (stage_ != Stage::Password && EndsWithPrompt(text_, kLoginPrompt));
    const qsizetype end = TrimEnd(text_).size(); // blanks coming after it make no new place
    if (!prompt || lastAskAt_ == end) {
        return {};
    }
    if (askedAt_ < 0) {
        askedAt_ = end;
    }
    lastAskAt_ = end;
    return kAskAgain;
}

void CShellLogIn::Tick(int64_t nowMs) {
    if (outcome_ == Outcome::Waiting && nowMs >= Deadline()) {
        outcome_ = Outcome::NoPrompt;
    }
}
