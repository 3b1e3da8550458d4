// The real back ends: FluidSynth rendering our music and the effects' mixer
// pulled without a sound card, the music port and the sound port staying
// silent and quiet without one.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QThread>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "audio_ports.h"
#include "fluid_effects.h"
#include "fluid_sequencer.h"

namespace tovrik::audio {
namespace {

const std::string kAssets = TOVRIK_ASSET_DIR;

// Everything written to the process's stderr while it lives, C and C++ alike.
class StderrCapture {
public:
    StderrCapture() {
        std::fflush(stderr);
        saved_ = ::dup(2);
        file_ = std::tmpfile();
        ::dup2(::fileno(file_), 2);
    }
    std::string text() {
        std::fflush(stderr);
        ::dup2(saved_, 2);
        ::close(saved_);
        std::rewind(file_);
        std::string out;
        for (int c; (c = std::fgetc(file_)) != EOF;) out += static_cast<char>(c);
        std::fclose(file_);
        return out;
    }

private:
    int saved_ = -1;
    std::FILE* file_ = nullptr;
};

class InDirectory {
public:
    explicit InDirectory(const std::filesystem::path& dir) : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(dir);
    }
    ~InDirectory() { std::filesystem::current_path(previous_); }

private:
    std::filesystem::path previous_;
};

// Loudness of the louder channel over a stretch, 0..1.
double rms(const std::vector<std::int16_t>& stereo) {
    double sum = 0;
    for (std::int16_t s : stereo) sum += static_cast<double>(s) * s;
    return stereo.empty() ? 0 : std::sqrt(sum / stereo.size()) / 32768.0;
}

constexpr int kRate = 44100;

// The game directory the sounds and the music are read through.
PosixGameDir gameFiles;

std::vector<std::int16_t> renderSeconds(FluidSequencer& seq, double seconds) {
    std::vector<std::int16_t> out(static_cast<std::size_t>(seconds * kRate) * 2);
    EXPECT_TRUE(seq.render(out.data(), static_cast<int>(out.size() / 2)));
    return out;
}

TEST(FluidSequencer, RendersTheFirstPieceToItsEndAndAgain) {
    if (!std::filesystem::exists(kDefaultSoundFont)) GTEST_SKIP() << "no General MIDI sound font at " << kDefaultSoundFont;
    StderrCapture err;
    FluidSequencer seq(gameFiles, {.renderByHand = true});
    const int id = seq.open(kAssets + "/TOVRIK1.MID");
    ASSERT_GE(id, 0);
    ASSERT_TRUE(seq.playFromStart(id));
    EXPECT_GT(rms(renderSeconds(seq, 4)), 0.01);
    EXPECT_FALSE(seq.finished(id));

    double played = 4;
    while (!seq.finished(id) && played < 130) {
        renderSeconds(seq, 0.5);
        played += 0.5;
    }
    EXPECT_TRUE(seq.finished(id));
    // The player reports the end a moment after the last bar.
    EXPECT_GE(played, 60);
    EXPECT_LE(played, 125);

    // Switching back to a piece that has ended starts it from its beginning.
    ASSERT_TRUE(seq.playFromStart(id));
    EXPECT_FALSE(seq.finished(id));
    EXPECT_GT(rms(renderSeconds(seq, 2)), 0.01);

    ASSERT_TRUE(seq.stop(id));
    EXPECT_TRUE(seq.finished(id));
    renderSeconds(seq, 2);
    EXPECT_LT(rms(renderSeconds(seq, 0.5)), 0.001) << "notes hang on after a stop";
    EXPECT_EQ(err.text(), "");
}

// A piece of four beats without a note: what is heard is the other piece alone.
std::string silentPiece(const std::filesystem::path& dir) {
    const std::string track = std::string("\x00\xFF\x51\x03\x07\xA1\x20", 7) + std::string("\x8F\x00\xFF\x2F\x00", 5);
    std::string midi = std::string("MThd\0\0\0\x06\0\0\0\x01\x01\xE0", 14) + "MTrk";
    midi += std::string{'\0', '\0', '\0', static_cast<char>(track.size())} + track;
    const std::string path = (dir / "silent.mid").string();
    std::ofstream(path, std::ios::binary) << midi;
    return path;
}

// Stopping one piece while another sounds leaves the other exactly as it
// would have been: its held notes are not cut.
TEST(FluidSequencer, StoppingOnePieceLeavesTheOtherSounding) {
    if (!std::filesystem::exists(kDefaultSoundFont)) GTEST_SKIP() << "no General MIDI sound font at " << kDefaultSoundFont;
    QTemporaryDir dir;
    const std::string silent = silentPiece(dir.path().toStdString());
    auto render = [&](bool withTheSilentPiece) {
        FluidSequencer seq(gameFiles, {.renderByHand = true});
        const int quiet = seq.open(silent);
        const int music = seq.open(kAssets + "/TOVRIK1.MID");
        EXPECT_GE(quiet, 0);
        EXPECT_GE(music, 0);
        if (withTheSilentPiece) {
            EXPECT_TRUE(seq.playFromStart(quiet));
        }
        EXPECT_TRUE(seq.playFromStart(music));
        std::vector<std::int16_t> heard = renderSeconds(seq, 1);
        if (withTheSilentPiece) {
            EXPECT_TRUE(seq.stop(quiet));
        }
        const std::vector<std::int16_t> after = renderSeconds(seq, 1);
        heard.insert(heard.end(), after.begin(), after.end());
        return heard;
    };
    const std::vector<std::int16_t> alone = render(false);
    const std::vector<std::int16_t> beside = render(true);
    ASSERT_EQ(alone.size(), beside.size());
    std::vector<std::int16_t> difference(alone.size());
    for (std::size_t i = 0; i < alone.size(); ++i) difference[i] = static_cast<std::int16_t>(alone[i] - beside[i]);
    EXPECT_GT(rms(alone), 0.01);
    EXPECT_LT(rms(difference), 0.001) << "stopping the silent piece changed what the other one plays";
}

// Only the presets of the pieces are read from the font, and the music is
// the very same as with the whole font: for the pieces opened before the
// set-up, and for one opened after it that wants other instruments.
TEST(FluidSequencer, TheCutFontSoundsAsTheWholeOne) {
    if (!std::filesystem::exists(kDefaultSoundFont)) GTEST_SKIP() << "no General MIDI sound font at " << kDefaultSoundFont;
    QTemporaryDir dir;
    const std::string silent = silentPiece(dir.path().toStdString());
    for (const char* piece : {"/TOVRIK1.MID", "/TOVRIK2.MID"}) {
        SCOPED_TRACE(piece);
        auto render = [&](bool wholeFont, bool openedLate, bool readsWholeFont) {
            FluidSequencer seq(gameFiles, {.renderByHand = true, .wholeFont = wholeFont});
            if (openedLate) {
                EXPECT_GE(seq.open(silent), 0);
                seq.prepare();
                seq.waitForDevice();
            }
            const int id = seq.open(kAssets + piece);
            EXPECT_GE(id, 0);
            EXPECT_TRUE(seq.playFromStart(id));
            std::vector<std::int16_t> heard = renderSeconds(seq, 3);
            EXPECT_EQ(seq.readsWholeFont(), readsWholeFont);
            return heard;
        };
        const std::vector<std::int16_t> whole = render(true, false, true);
        EXPECT_GT(rms(whole), 0.01);
        EXPECT_TRUE(whole == render(false, false, false)) << "the cut font sounds otherwise";
        EXPECT_TRUE(whole == render(false, true, true)) << "a piece opened late lacks its instruments";
    }
}

TEST(FluidSequencer, FailsWithoutSoundFontDriverOrFile) {
    StderrCapture err;
    // The device is set up in the background; once it has failed, nothing opens.
    FluidSequencer noFont(gameFiles, {.soundFont = "/nonexistent/none.sf2", .renderByHand = true});
    noFont.waitForDevice();
    EXPECT_EQ(noFont.device(), SequencerBackEnd::Device::Failed);
    EXPECT_LT(noFont.open(kAssets + "/TOVRIK1.MID"), 0);
    FluidSequencer noDriver(gameFiles, {.drivers = {"no-such-driver"}});
    noDriver.waitForDevice();
    EXPECT_EQ(noDriver.device(), SequencerBackEnd::Device::Failed);
    EXPECT_LT(noDriver.open(kAssets + "/TOVRIK1.MID"), 0);
    EXPECT_FALSE(noDriver.playFromStart(0));
    EXPECT_TRUE(noDriver.finished(0));
    if (std::filesystem::exists(kDefaultSoundFont)) {
        FluidSequencer seq(gameFiles, {.renderByHand = true});
        EXPECT_LT(seq.open(kAssets + "/TVKMOVE.WAV"), 0);
        EXPECT_LT(seq.open(kAssets + "/NOTHERE.MID"), 0);
        // A FIFO in the music's place is no music, and is never waited on.
        QTemporaryDir dir;
        const std::string fifo = (dir.path() + "/TOVRIK1.MID").toStdString();
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        EXPECT_LT(seq.open(fifo), 0);
        // A piece is read whole, so one past the cap is refused unread: a
        // shipped piece with a megabyte of nothing after its end.
        const std::string big = (dir.path() + "/BIG.MID").toStdString();
        std::filesystem::copy_file(kAssets + "/TOVRIK1.MID", big);
        std::filesystem::resize_file(big, 1u << 20);
        EXPECT_GE(seq.open(big), 0) << "a megabyte still plays";
        std::filesystem::resize_file(big, (1u << 20) + 1);
        EXPECT_LT(seq.open(big), 0);
    }
    EXPECT_EQ(err.text(), "");
}

// Without a sound card the music ends as if its opening had failed: the
// opening and the first play answer before the device is known, and from the
// first stop or status query on, every command fails and no reply is written.
TEST(FluidMusicPort, WithoutASoundCardTheMusicFailsAsIfNeverOpened) {
    InDirectory game(kAssets);
    StderrCapture err;
    const auto start = std::chrono::steady_clock::now();
    auto music = makeFluidMusicPort(gameFiles);
    std::string reply(16, ' ');
    music->mciSendString("OPEN TOVRIK1.MID TYPE SEQUENCER ALIAS SQ1", reply);
    music->mciSendString("OPEN TOVRIK2.MID TYPE SEQUENCER ALIAS SQ2", reply);
    music->mciSendString("PLAY SQ1 FROM 0", reply);
    const int status = music->mciSendString("STATUS SQ1 MODE", reply);
    if (status == 0) {
        music.reset();
        err.text();
        GTEST_SKIP() << "this machine has a sound device; the music plays";
    }
    EXPECT_EQ(status, 3);
    EXPECT_EQ(reply, std::string(16, ' '));
    for (const char* c : {"STOP SQ1", "PLAY SQ2 FROM 0", "CLOSE SQ1"}) EXPECT_EQ(music->mciSendString(c, reply), 3) << c;
    EXPECT_NE(music->mciSendString("OPEN TOVRIK1.MID TYPE SEQUENCER ALIAS SQ1", reply), 0);
    music.reset();
    EXPECT_EQ(err.text(), "");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
}

// A WAV file of the given format whose samples are the given bytes.
std::string wavFile(int channels, int rate, int bits, const std::string& samples) {
    auto le = [](std::uint32_t v, int n) {
        std::string b;
        for (int i = 0; i < n; ++i) b += static_cast<char>(v >> (8 * i) & 0xFF);
        return b;
    };
    const int frameBytes = channels * bits / 8;
    std::string fmt = le(1, 2) + le(channels, 2) + le(rate, 4) + le(rate * frameBytes, 4) + le(frameBytes, 2) + le(bits, 2);
    std::string body = "WAVEfmt " + le(16, 4) + fmt + "data" + le(samples.size(), 4) + samples;
    return "RIFF" + le(body.size(), 4) + body;
}

std::string sixteenBit(std::initializer_list<int> values) {
    std::string b;
    for (int v : values) {
        b += static_cast<char>(v & 0xFF);
        b += static_cast<char>(v >> 8 & 0xFF);
    }
    return b;
}

// What the stream plays of an effect's file: its first frame, and how many
// of the stream's frames it lasts.
TEST(FluidEffects, PlaysEveryPcmFormatAtTheStreamsRate) {
    struct Case {
        const char* what;
        std::string wav;
        float left, right;
        int streamFrames;
    };
    const Case cases[] = {
        {"16 bits, mono, half the rate", wavFile(1, 22050, 16, sixteenBit({16384, 16384, 16384})), 0.5f, 0.5f, 6},
        {"16 bits, stereo, the same rate", wavFile(2, 44100, 16, sixteenBit({8192, -8192, 4096, 4096})), 0.25f, -0.25f, 2},
        {"8 bits, stereo", wavFile(2, 44100, 8, std::string("\xC0\x40\x80\x80", 4)), 0.5f, -0.5f, 1},
        {"16 bits, three channels: the third unheard", wavFile(3, 44100, 16, sixteenBit({-16384, 8192, 32000})), -0.5f, 0.25f, 1},
        {"a part frame at the end is dropped", wavFile(1, 44100, 16, sixteenBit({16384}) + "x"), 0.5f, 0.5f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto wav = readPcmWav(c.wav);
        ASSERT_TRUE(wav);
        FluidEffects fx({.mixByHand = true, .sampleRate = 44100});
        fx.play(std::make_shared<const EffectSamples>(toEffectSamples(*wav)));
        std::vector<float> left(16, 9.0f), right(16, 9.0f);
        fx.mix(left.data(), right.data(), 16);
        EXPECT_FLOAT_EQ(left[0], c.left);
        EXPECT_FLOAT_EQ(right[0], c.right);
        int heard = 0;
        while (heard < 16 && (left[heard] != 0 || right[heard] != 0)) ++heard;
        EXPECT_EQ(heard, c.streamFrames);
        for (int i = heard; i < 16; ++i) EXPECT_EQ(left[i] + right[i], 0.0f) << i;
    }
}

// Between two of the file's samples the stream hears the line joining them,
// and a new effect cuts the one that sounds: the old one never comes back.
TEST(FluidEffects, ANewEffectCutsTheOld) {
    EffectSamples ramp{22050, 1, {}};
    for (int k = 0; k < 1000; ++k) ramp.frames.push_back(static_cast<std::int16_t>(k * 32));
    const EffectSamples chime{44100, 2, {1000, -1000, 2000, -2000}};
    FluidEffects fx({.mixByHand = true, .sampleRate = 44100});
    fx.play(std::make_shared<const EffectSamples>(ramp));
    std::vector<float> left(64), right(64);
    fx.mix(left.data(), right.data(), 64);
    for (int i = 0; i < 64; ++i) EXPECT_FLOAT_EQ(left[i], i * 16 / 32768.0f) << i;
    EXPECT_EQ(left, right);
    fx.play(std::make_shared<const EffectSamples>(chime));
    fx.mix(left.data(), right.data(), 64);
    EXPECT_FLOAT_EQ(left[1], 2000 / 32768.0f);
    EXPECT_FLOAT_EQ(right[1], -2000 / 32768.0f);
    for (int round = 0; round < 40; ++round) {
        fx.mix(left.data(), right.data(), 64);
        for (int i = 0; i < 64; ++i) ASSERT_EQ(left[i], 0.0f) << "the cut effect came back";
    }
    // An empty effect is no effect, and it cuts nothing.
    fx.play(std::make_shared<const EffectSamples>(ramp));
    fx.play(std::make_shared<const EffectSamples>(EffectSamples{44100, 1, {}}));
    fx.mix(left.data(), right.data(), 4);
    EXPECT_FLOAT_EQ(left[2], 32 / 32768.0f);
}

// A sound server of the test's own, playing into nothing; none when the
// machine has no pulseaudio.
class PrivateSoundServer {
public:
    PrivateSoundServer() {
        if (!dir_.isValid()) return;
        const std::string run = dir_.path().toStdString();
        socket_ = run + "/native";
        pid_ = ::fork();
        if (pid_ == 0) {
            ::setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
            ::setenv("HOME", run.c_str(), 1);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
            const std::string unix = "module-native-protocol-unix socket=" + socket_ + " auth-anonymous=1";
            ::execlp("pulseaudio", "pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                     "--system=false", "-L", "module-null-sink", "-L", unix.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        for (int i = 0; i < 200 && pid_ > 0 && !std::filesystem::exists(socket_); ++i) {
            if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = -1;
                break;
            }
            QThread::msleep(25);
        }
        if (pid_ > 0 && std::filesystem::exists(socket_)) ::setenv("PULSE_SERVER", ("unix:" + socket_).c_str(), 1);
    }
    ~PrivateSoundServer() {
        ::unsetenv("PULSE_SERVER");
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    bool running() const { return pid_ > 0 && std::filesystem::exists(socket_); }

private:
    QTemporaryDir dir_;
    std::string socket_;
    pid_t pid_ = -1;
};

// Waits, up to a bound that only a broken stream reaches, for what is asked.
template <typename Condition>
bool within(std::chrono::seconds bound, Condition condition) {
    const auto end = std::chrono::steady_clock::now() + bound;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        QThread::msleep(20);
    }
    return true;
}

// With a sound server the music plays on its driver and the effects open a
// stream of their own, which closes again once they have been quiet.
TEST(SoundServer, TheMusicAndTheEffectsPlayOnIt) {
    PrivateSoundServer server;
    if (!server.running()) GTEST_SKIP() << "no pulseaudio to run a sound server of our own";
    StderrCapture err;
    if (std::filesystem::exists(kDefaultSoundFont)) {
        InDirectory game(kAssets);
        auto music = makeFluidMusicPort(gameFiles);
        std::string reply;
        EXPECT_EQ(music->mciSendString("OPEN TOVRIK1.MID TYPE SEQUENCER ALIAS SQ1", reply), 0);
        EXPECT_EQ(music->mciSendString("PLAY SQ1 FROM 0", reply), 0);
        EXPECT_EQ(music->mciSendString("STATUS SQ1 MODE", reply), 0);
        EXPECT_EQ(reply, "playing");
        QThread::msleep(500);
        EXPECT_EQ(music->mciSendString("STATUS SQ1 MODE", reply), 0);
        EXPECT_EQ(reply, "playing");
        EXPECT_EQ(music->mciSendString("STOP SQ1", reply), 0);
        EXPECT_EQ(music->mciSendString("STATUS SQ1 MODE", reply), 0);
        EXPECT_EQ(reply, "stopped");
    }
    {
        const std::string file = wavFile(1, 22050, 16, std::string(4410, '\x10'));  // a tenth of a second
        const auto wav = readPcmWav(file);
        ASSERT_TRUE(wav);
        FluidEffects fx({.linger = std::chrono::milliseconds(300)});
        fx.play(std::make_shared<const EffectSamples>(toEffectSamples(*wav)));
        EXPECT_TRUE(within(std::chrono::seconds(10), [&] { return fx.streaming(); })) << "no stream opened";
        EXPECT_TRUE(within(std::chrono::seconds(10), [&] { return !fx.streaming(); })) << "the quiet stream stayed open";
        fx.play(std::make_shared<const EffectSamples>(toEffectSamples(*wav)));
        EXPECT_TRUE(within(std::chrono::seconds(10), [&] { return fx.streaming(); })) << "no stream opened again";
    }
    EXPECT_EQ(err.text(), "");
}

TEST(EffectSoundPort, PlaysWithoutWaitingAndStaysQuietOnBadFiles) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::filesystem::path d = dir.path().toStdString();
    std::filesystem::copy_file(kAssets + "/TVKMOVE.WAV", d / "TVKMOVE.WAV");
    {
        std::ifstream good(kAssets + "/TVKWIN.WAV", std::ios::binary);
        std::string head(60, '\0');
        good.read(head.data(), 60);
        std::ofstream(d / "TVKWIN.WAV", std::ios::binary) << head;  // cut off inside its samples
    }
    std::ofstream(d / "TVKGOAL.WAV", std::ios::binary) << "this is not a sound at all";
    ASSERT_EQ(::mkfifo((d / "TVKPUSH.WAV").c_str(), 0600), 0);  // never waited on
    InDirectory game(d);

    StderrCapture err;
    auto sound = makeEffectSoundPort(gameFiles);
    QElapsedTimer slowest;
    qint64 longest = 0;
    for (int round = 0; round < 3; ++round) {
        for (const char* f : {"TVKMOVE.WAV", "TVKWIN.WAV", "TVKGOAL.WAV", "TVKUNDO.WAV", "TVKPUSH.WAV", ""}) {
            slowest.start();
            sound->PlaySoundAsync(f);
            longest = std::max(longest, slowest.elapsed());
        }
        // Let the effects load and try to play between the rounds.
        QElapsedTimer wait;
        wait.start();
        while (wait.elapsed() < 300) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            QThread::msleep(10);
        }
    }
    sound.reset();
    QCoreApplication::processEvents();
    // Generous, so a busy machine does not fail it; waiting for an effect to
    // play, or on the FIFO, takes far longer.
    EXPECT_LT(longest, 1000) << "an effect waited for the sound to play";
    EXPECT_EQ(err.text(), "");
}

}  // namespace
}  // namespace tovrik::audio

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // A runtime folder of our own, so that no shared one is touched or complained about.
    QTemporaryDir runtime;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtime.isValid()) {
        std::filesystem::permissions(runtime.path().toStdString(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace);
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    }
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
