/*
 * Runs the voice write on one std::thread: Start refuses while m_bRunning is set, Run sends the
 * groups in list order, and the worker clears the flag before it posts the outcome that Finished
 * carries.
 */
#include "link/VoiceWriteJob.h"

#include "link/DownloadJob.h"
#include "link/RadioCommand.h"
#include "link/RadioLink.h"

CVoiceWriteJob::CVoiceWriteJob(QObject* parent) : QObject(parent) {
    qRegisterMetaType<CVoiceWriteJob::Outcome>();
}

CVoiceWriteJob::~CVoiceWriteJob() {
    Join();
}

void CVoiceWriteJob::Join() {
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

bool CVoiceWriteJob::Start(std::vector<Group> groups) {
    if (m_bRunning) {
        return false;
    }
    // A worker that has ended stays joinable until it is joined, and assigning over a joinable
    // std::thread terminates the program.
    Join();
    m_bRunning = true;
    m_thread = std::thread([this, groups = std::move(groups)] {
        const Outcome outcome = Run(groups);
        m_bRunning = false;
        m_finished.Post([this, outcome] { emit Finished(outcome); });
    });
    return true;
}

CVoiceWriteJob::Outcome CVoiceWriteJob::Run(const std::vector<Group>& groups) {
    bool allWritten = true;
    for (size_t g = 0; g < groups.size(); ++g) {
        emit Progress(0);
        uint16_t code = 0;
        uint16_t size = 0;
        const uint8_t* data = nullptr;
        if (SendRadioMessage(CMD_LOAD_VOICE, 1, &groups[g].code) != 0 ||
            ReceiveRadioMessage(&code, &size, &data) != 0 || code != RadioReplyCode(CMD_LOAD_VOICE)) {
            return Outcome::CommandRefused;
        }
        emit GroupStarted(static_cast<int>(g));
        CDownloadJob body;
        // The body lives and emits on the worker; the direct connection passes its block count on
        // at once, with no event loop in between.
        connect(&body, &CDownloadJob::Progress, this, &CVoiceWriteJob::Progress, Qt::DirectConnection);
        CDownloadJob::Options options;
        options.statusPauseMs = 300;
        options.finalPauseMs = 0;
        options.honoursStop = false;
        if (body.Run(nullptr, groups[g].image, options).outcome != CDownloadJob::Outcome::Done) {
            allWritten = false;
        }
    }
    return allWritten ? Outcome::AllWritten : Outcome::SomeFailed;
}
