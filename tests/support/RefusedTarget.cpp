#include "RefusedTarget.h"

#include "DeviceNode.h"
#include "FileBytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

constexpr QFileDevice::Permissions kOpen = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                           QFileDevice::ExeOther;
constexpr QFileDevice::Permissions kLocked =
    QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther | QFileDevice::ExeOther;
// Its owner's alone: others may not enter it, nor see what it holds.
constexpr QFileDevice::Permissions kClosed =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// The links of a chain: one more than the system follows.
constexpr int kChainLinks = 41;

} // namespace

RefusedTarget::RefusedTarget(Place place, const QString& name, const QByteArray& old) : m_place(place) {
    switch (place) {
    case Place::MissingFolder:
        m_folder = m_dir.filePath(QStringLiteral("no/such/folder"));
        break;
    case Place::LockedFolder:
        m_folder = m_dir.filePath(QStringLiteral("locked"));
        m_old = old;
        if (!OpenToOthers(m_dir.path()) || !QDir(m_dir.path()).mkdir(QStringLiteral("locked")) ||
            !WriteFileBytes(m_folder + u'/' + name, old) || !QFile::setPermissions(m_folder, kLocked)) {
            m_unavailable = QStringLiteral("the locked folder could not be made");
        }
        break;
    case Place::ClosedFolder:
        // The folder itself is open to all, but the one it lies in may not be entered.
        m_folder = m_dir.filePath(QStringLiteral("closed/open"));
        m_old = old;
        if (!OpenToOthers(m_dir.path()) || !QDir(m_dir.path()).mkpath(QStringLiteral("closed/open")) ||
            !OpenToOthers(m_folder) || !WriteFileBytes(m_folder + u'/' + name, old) ||
            !QFile::setPermissions(m_dir.filePath(QStringLiteral("closed")), kClosed)) {
            m_unavailable = QStringLiteral("the closed folder could not be made");
        }
        break;
    case Place::FullDisk:
        // Room for the old file, then filled.
        m_disk = std::make_unique<::FullDisk>(static_cast<int>((old.size() / 4096 + 1) * 4096 + 64 * 1024));
        m_old = old;
        m_unavailable = m_disk->Unavailable();
        if (m_unavailable.isEmpty()) {
            m_folder = QFileInfo(m_disk->FilePath(name)).absolutePath();
            if (m_disk->WriteFile(name, old).isEmpty() || !m_disk->Fill()) {
                m_unavailable = QStringLiteral("the full disk could not be filled");
            }
        }
        break;
    case Place::Fifo:
    case Place::FifoLink:
        m_folder = m_dir.path();
        if (::mkfifo(
                QFile::encodeName(place == Place::Fifo ? m_folder + u'/' + name : LinkTarget()).constData(),
                0666) != 0 ||
            (place == Place::FifoLink && !QFile::link(LinkTarget(), m_folder + u'/' + name))) {
            m_unavailable = QStringLiteral("the FIFO or the link could not be made");
        }
        break;
    case Place::LinkToItself:
        m_folder = m_dir.path();
        m_path = m_folder + u'/' + name;
        if (!QFile::link(LinkTarget(), m_path)) {
            m_unavailable = QStringLiteral("the link could not be made");
        }
        break;
    case Place::LinkChain:
        // One link more than the system follows (40): the chain of the path never reaches the old file.
        m_folder = m_dir.path();
        m_old = old;
        if (!WriteFileBytes(ChainEnd(), old)) {
            m_unavailable = QStringLiteral("the old file could not be made");
        }
        for (int i = 1; i <= kChainLinks && m_unavailable.isEmpty(); ++i) {
            const QString link =
                i < kChainLinks ? m_dir.filePath(QStringLiteral(".link%1").arg(i)) : m_folder + u'/' + name;
            const QString to = i == 1 ? ChainEnd() : m_dir.filePath(QStringLiteral(".link%1").arg(i - 1));
            if (!QFile::link(to, link)) {
                m_unavailable = QStringLiteral("the chain of links could not be made");
            }
        }
        break;
    case Place::DeviceLink:
        m_folder = m_dir.path();
        m_unavailable = MakeDeviceNode(LinkTarget(), MemoryDevice::Null);
        if (m_unavailable.isEmpty() && !QFile::link(LinkTarget(), m_folder + u'/' + name)) {
            m_unavailable = QStringLiteral("the link could not be made");
        }
        break;
    }
    m_path = m_folder + u'/' + name;
    m_files = Files();
}

RefusedTarget::~RefusedTarget() {
    if (m_place == Place::LockedFolder) {
        QFile::setPermissions(m_folder, kOpen); // so that the folder can be removed
    }
    if (m_place == Place::ClosedFolder) {
        QFile::setPermissions(m_dir.filePath(QStringLiteral("closed")), kOpen);
    }
}

const char* RefusedTarget::What() const {
    switch (m_place) {
    case Place::MissingFolder:
        return "a missing folder";
    case Place::LockedFolder:
        return "a folder this user may not write into";
    case Place::ClosedFolder:
        return "a folder inside one this user may not enter";
    case Place::FullDisk:
        return "a full disk";
    case Place::Fifo:
        return "a FIFO";
    case Place::FifoLink:
        return "a symbolic link to a FIFO";
    case Place::LinkToItself:
        return "a symbolic link to itself";
    case Place::LinkChain:
        return "a chain of 41 symbolic links";
    case Place::DeviceLink:
        break;
    }
    return "a symbolic link to a character device";
}

QString RefusedTarget::ReasonLine() const {
    switch (m_place) {
    case Place::MissingFolder:
        return QStringLiteral("Reason: the folder does not exist.");
    case Place::LockedFolder:
    case Place::ClosedFolder:
        return QStringLiteral(
            "Reason: permission denied; this user may not write to the folder or replace the "
            "file.");
    case Place::FullDisk:
        return QStringLiteral("Reason: the disk is full.");
    case Place::LinkToItself:
    case Place::LinkChain:
        return QStringLiteral(
            "Reason: its symbolic links lead round in a circle, or through more links than the system "
            "follows.");
    case Place::Fifo:
    case Place::FifoLink:
    case Place::DeviceLink:
        break;
    }
    return QStringLiteral("Reason: it is not a regular file but a device, a pipe or a socket.");
}

std::unique_ptr<OrdinaryUser> RefusedTarget::Refuse() const {
    if (m_place != Place::LockedFolder && m_place != Place::ClosedFolder) {
        return nullptr;
    }
    auto user = std::make_unique<OrdinaryUser>();
    if (!user->Checked()) {
        ADD_FAILURE() << "this thread could not take an ordinary user's rights";
    }
    return user;
}

::testing::AssertionResult RefusedTarget::Untouched() const {
    if (m_place == Place::MissingFolder) {
        if (QFileInfo::exists(m_folder)) {
            return ::testing::AssertionFailure() << "the missing folder was made";
        }
        return ::testing::AssertionSuccess();
    }
    if (m_place == Place::LinkToItself || m_place == Place::LinkChain) {
        // Still the link it was, and the old file at the end of the chain as it was.
        if (!QFileInfo(m_path).isSymLink() || QFileInfo(m_path).symLinkTarget() != LinkTarget()) {
            return ::testing::AssertionFailure() << m_path.toStdString() << " is no longer the link it was";
        }
        if (m_place == Place::LinkChain && ReadFileBytes(ChainEnd()) != m_old) {
            return ::testing::AssertionFailure() << "the file at the end of the chain is not as it was";
        }
    } else if (m_place == Place::Fifo || m_place == Place::FifoLink || m_place == Place::DeviceLink) {
        // Still what it was: the link a link to the node, the FIFO a FIFO, the device a character device.
        const QFileInfo info(m_path);
        if (m_place != Place::Fifo && (!info.isSymLink() || info.symLinkTarget() != LinkTarget())) {
            return ::testing::AssertionFailure() << m_path.toStdString() << " is no longer the link it was";
        }
        struct stat st {};
        if (::stat(QFile::encodeName(m_path).constData(), &st) != 0 ||
            (m_place == Place::DeviceLink ? !S_ISCHR(st.st_mode) : !S_ISFIFO(st.st_mode))) {
            return ::testing::AssertionFailure()
                   << m_path.toStdString() << " no longer leads to "
                   << (m_place == Place::DeviceLink ? "a character device" : "a FIFO");
        }
    } else if (ReadFileBytes(m_path) != m_old) {
        return ::testing::AssertionFailure() << m_path.toStdString() << " is not as it was";
    }
    if (Files() != m_files) {
        return ::testing::AssertionFailure() << "files left beside it: " << Files().join(u' ').toStdString();
    }
    return ::testing::AssertionSuccess();
}

QString RefusedTarget::LinkTarget() const {
    switch (m_place) {
    case Place::LinkToItself:
        return m_path;
    case Place::LinkChain:
        return m_dir.filePath(QStringLiteral(".link%1").arg(kChainLinks - 1));
    case Place::DeviceLink:
        return m_dir.filePath(QStringLiteral(".null"));
    default:
        return m_dir.filePath(QStringLiteral(".fifo"));
    }
}

bool RefusedTarget::OpenToOthers(const QString& folder) {
    return QFile::setPermissions(folder, kOpen);
}

QStringList RefusedTarget::Files() const {
    return QDir(m_folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}
