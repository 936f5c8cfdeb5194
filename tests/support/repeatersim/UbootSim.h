#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>

// What the simulated board prints and holds.
struct UbootSimScript {
    QByteArray version = "R012";        // the U-Boot release in the banner ("U-Boot 2009.11 R012 (...)")
    QByteArray nandLine = "1024 MiB";   // what the banner prints after "NAND:"
    uint64_t nandBytes = 1024ull << 20; // the NAND the board really has
    int countdownSeconds = 3;
    int secondMs = 1000;     // how long one second of the count-down lasts
    bool printBanner = true; // false: only the count-down line is printed
    // The saved environment, in order.
    QList<QPair<QByteArray, QByteArray>> environment = {
        {"bootdelay", "3"},
        {"baudrate", "115200"},
        {"bootcmd", "nand read.e 0xc0200000 0x6400000 0x200000; fpga load 0 0xc0200000 0x200000; "
                    "nand read.e 0xc0700000 0x2400000 0x180000; bootm 0xc0700000"},
        {"stdin", "serial"},
    };
    uint16_t tftpPort = 69; // the port U-Boot's tftp asks (the loader's server port in tests)
    int tftpTimeoutMs = 1000;
};

// One NAND operation as U-Boot carried it out.
struct UbootNandOp {
    enum Kind { Erase, Write } kind = Erase;
    uint64_t offset = 0;
    uint64_t length = 0;
    QByteArray command; // "nand erase clean", "nand write.e" ...
};

// The board's serial console on a pseudo-terminal: the boot banner with its count-down, the U-Boot prompt
// and the commands the loader types (printenv, setenv, saveenv, tftp as a TFTP client, nand erase and nand
// write into a NAND image, reset). The loader opens SlavePath() as its serial port.
class UbootSim {
public:
    using Script = UbootSimScript;

    explicit UbootSim(Script script = {});
    ~UbootSim();
    UbootSim(const UbootSim&) = delete;
    UbootSim& operator=(const UbootSim&) = delete;

    bool IsOpen() const { return master_ >= 0; }
    QString SlavePath() const { return slavePath_; }
    // Switches the board on (prints the banner and counts down); a running board starts again.
    void PowerOn();
    // The port U-Boot's tftp asks from now on.
    void SetTftpPort(uint16_t port);

    // Everything typed at the console, as received; the lines executed at the prompt.
    QByteArray Typed() const;
    QList<QByteArray> Commands() const;
    QByteArray Printed() const;
    QMap<QByteArray, QByteArray> SavedEnvironment() const;
    QMap<QByteArray, QByteArray> Environment() const;
    QList<UbootNandOp> NandOps() const;
    // The NAND's bytes: never written 0x00, erased 0xFF, then what was written.
    QByteArray NandRead(uint64_t offset, uint64_t length) const;
    int Boots() const { return boots_; }
    // True once the count-down ran out and the board booted Linux.
    bool Booted() const { return booted_; }

private:
    void Run();
    void Print(const QByteArray& text);
    void StartBoot();
    void OnInput(const QByteArray& bytes);
    void Execute(const QByteArray& line);
    void Tftp(const QList<QByteArray>& args);
    void Nand(const QByteArray& line, const QList<QByteArray>& args);
    QByteArray Env(const QByteArray& name) const;
    void SetEnv(const QByteArray& name, const QByteArray& value);

    mutable std::mutex lock_;
    Script script_;
    int master_ = -1;
    int slave_ = -1;
    int wakeFd_ = -1;
    QString slavePath_;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    std::atomic<int> boots_{0};
    std::atomic<bool> booted_{false};

    enum class Mode { Off, Counting, Prompt, Linux } mode_ = Mode::Off;
    std::chrono::steady_clock::time_point nextTick_;
    int secondsLeft_ = 0;
    bool powerOnRequested_ = false;
    QByteArray line_;
    QByteArray typed_;
    QByteArray printed_;
    QList<QByteArray> commands_;
    QList<QPair<QByteArray, QByteArray>> env_;
    QList<QPair<QByteArray, QByteArray>> saved_;
    QMap<uint64_t, QByteArray> ram_;
    QList<UbootNandOp> ops_;
    QList<QByteArray> writes_; // the bytes of each Write op, in the order of ops_
};
