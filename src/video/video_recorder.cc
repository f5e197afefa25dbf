// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/video_recorder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "files/atomic_file.h"

namespace sidereon::video {

namespace {

// Encodes pushed 32-bit frames into an MP4 or WebM file with FFmpeg on a worker thread. open()
// checks the request, creates a temporary file in the target's folder and waits while the worker
// sets up the encoder. push() copies a frame into a free slot and queues its index; run() encodes
// the slots in order and gives them back. finish() lets the queue empty, flushes the encoder and
// renames the temporary over the target, while abandon() deletes it. The first failure is the one
// reported, and later frames are then discarded unencoded.
std::string lowerCase(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    return out;
}

// av_strerror writes a generic text for a code it does not know, so its result needs no check.
std::string avErrorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// x264's "veryfast" at CRF 18 keeps a rendered frame above 35 dB and encodes 1280x720 far
// faster than real time; VP9 in libvpx's real-time mode at its fastest setting, rows in
// parallel, is the only VP9 that keeps up with a window at 60 frames a second.
void setEncoderChoices(AVCodecContext* codec, Container container) {
    // hardware_concurrency() may return 0 when the count is unknown. With the cap below, 0 gives 1
    // thread, 4 gives 4 and 16 gives 8.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // Enough threads for twice real time at 720p, leaving the rest of the machine to the
    // window and the tick.
    codec->thread_count = static_cast<int>(std::min(cores, 8u));
    if (container == Container::Mp4H264) {
        // The results of av_opt_set are ignored: a fallback encoder without one of these options
        // keeps its own default.
        av_opt_set(codec->priv_data, "preset", "veryfast", 0);
        av_opt_set(codec->priv_data, "crf", "18", 0);
    } else {
        av_opt_set(codec->priv_data, "deadline", "realtime", 0);
        av_opt_set(codec->priv_data, "cpu-used", "8", 0);
        av_opt_set(codec->priv_data, "row-mt", "1", 0);
        av_opt_set(codec->priv_data, "tile-columns", "2", 0);
        av_opt_set(codec->priv_data, "lag-in-frames", "0", 0);
        av_opt_set(codec->priv_data, "crf", "24", 0);
        // With the bit rate at 0, libvpx-vp9 takes crf as a constant quality instead of combining
        // it with a target rate.
        codec->bit_rate = 0;
    }
}

constexpr int kConversionThreads = 4;

}  // namespace

// Only the last component of the path is searched, so the dot in "/a.b/clip" is not taken for an
// extension. "/a/clip.MP4" gives Mp4H264, as case is ignored.
std::optional<Container> containerForPath(std::string_view path) {
    const auto slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const auto dot = name.rfind('.');
    // A name that only begins with a dot, such as ".mp4", is a hidden file without an extension.
    if (dot == std::string_view::npos || dot == 0) {
        return std::nullopt;
    }
    const std::string extension = lowerCase(name.substr(dot));
    if (extension == ".mp4") {
        return Container::Mp4H264;
    }
    if (extension == ".webm") {
        return Container::WebmVp9;
    }
    return std::nullopt;
}

// Everything one recording owns. The worker and the I/O callbacks hold its address, so it stays in
// one heap object until the worker is joined. The FFmpeg fields belong to open() until the worker
// starts, to the worker until it is joined, and then to finish() or abandon().
struct VideoRecorder::State {
    EncoderOptions options;
    std::string target;
    std::string temporary;
    int fd = -1;
    // The errno behind a failed write, kept so that the message can give the system's reason.
    int ioErrno = 0;
    int codedWidth = 0;
    int codedHeight = 0;

    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    AVIOContext* io = nullptr;
    SwsContext* scaler = nullptr;
    AVFrame* picture = nullptr;
    AVPacket* packet = nullptr;
    // Counted in units of the codec's time base, which is one frame.
    std::int64_t nextPts = 0;

    // The queue: slots of padded pixels, handed between the pushing thread and the encoder by
    // index. A slot being filled or encoded is in neither list.
    std::vector<std::vector<std::uint8_t>> slots;
    std::vector<int> freeSlots;
    std::vector<int> ready;  // a ring of slots in order of arrival
    // The place in `ready` of the oldest queued frame; the next readyCount places, wrapping round,
    // are in use.
    std::size_t readyHead = 0;
    std::size_t readyCount = 0;

    std::mutex mutex;
    // `work` wakes the encoder's thread, `room` a pushWaiting() that needs a slot.
    std::condition_variable work;
    std::condition_variable room;
    // `stopping` lets the worker end once the queue is empty, `abandoning` makes it leave queued
    // frames behind, and `closed` is set after it has been joined.
    bool stopping = false;
    bool abandoning = false;
    bool hold = false;
    bool closed = false;

    std::atomic<std::uint64_t> written{0};
    std::atomic<std::uint64_t> dropped{0};
    std::atomic<bool> failed{false};
    Error firstError;  // guarded by mutex
    std::thread worker;

    // Also cleans up after an early refusal in open(), when no VideoRecorder exists yet.
    ~State() { release(); }

    // Only the first failure is kept, since later ones may merely follow from it. Takes the mutex,
    // so the caller must not hold it.
    void fail(Error::Kind kind, std::string detail) {
        std::lock_guard lock(mutex);
        if (!failed.load()) {
            firstError = Error{kind, std::move(detail)};
            failed.store(true);
        }
    }

    std::string ioReason(int code) const {
        return ioErrno != 0 ? std::string(std::strerror(ioErrno)) : avErrorText(code);
    }

    // Runs only when the worker is not running. Each pointer is cleared once freed, so a second
    // call does nothing. A name still in `temporary` is deleted from disk, which is how an
    // unfinished recording disappears.
    void release() {
        if (format != nullptr) {
            avformat_free_context(format);
            format = nullptr;
        }
        if (io != nullptr) {
            // The buffer is freed through `io` because FFmpeg may have replaced the one allocated
            // in open().
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
        avcodec_free_context(&codec);
        sws_freeContext(scaler);
        scaler = nullptr;
        av_frame_free(&picture);
        av_packet_free(&packet);
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
        if (!temporary.empty()) {
            ::unlink(temporary.c_str());
            temporary.clear();
        }
    }

    // FFmpeg's write callback. write() may take only part of the bytes: if 40000 of 65536 are
    // accepted, the loop goes on with the remaining 25536.
    static int writePacket(void* opaque, const std::uint8_t* bytes, int size) {
        auto* self = static_cast<State*>(opaque);
        while (size > 0) {
            const ssize_t n = ::write(self->fd, bytes, static_cast<std::size_t>(size));
            if (n < 0 && errno == EINTR) {
                continue;
            }
            // A write of zero bytes counts as an I/O error; going on would repeat it without end.
            if (n <= 0) {
                self->ioErrno = n < 0 ? errno : EIO;
                return AVERROR(self->ioErrno);
            }
            bytes += n;
            size -= static_cast<int>(n);
        }
        return 0;
    }
#if LIBAVFORMAT_VERSION_MAJOR < 61
    // libavformat before version 61 declares the callback's buffer without const.
    static int writePacketMutable(void* opaque, std::uint8_t* bytes, int size) {
        return writePacket(opaque, bytes, size);
    }
#endif

    static std::int64_t seek(void* opaque, std::int64_t offset, int whence) {
        auto* self = static_cast<State*>(opaque);
        // With AVSEEK_SIZE FFmpeg asks for the file's size and the position must not move.
        if (whence & AVSEEK_SIZE) {
            struct stat st {};
            return ::fstat(self->fd, &st) == 0 ? st.st_size : AVERROR(errno);
        }
        // AVSEEK_FORCE is FFmpeg's own flag and means nothing to lseek, so it is masked out.
        const off_t at = ::lseek(self->fd, offset, whence & ~AVSEEK_FORCE);
        return at < 0 ? AVERROR(errno) : at;
    }

    // Copies `frame` into a slot of the coded size, padding what it does not cover.
    void fill(std::vector<std::uint8_t>& slot, const FrameView& frame) const {
        const std::uint32_t pad = options.padColor | 0xff000000u;
        const int rows = std::min(frame.height, codedHeight);
        // A frame without data gives a picture of padding only. A frame 641 wide in a coded width
        // of 642 has 641 pixels copied and one padded in each row.
        const int columns = frame.data != nullptr ? std::min(frame.width, codedWidth) : 0;
        const std::size_t rowBytes = static_cast<std::size_t>(codedWidth) * 4;
        for (int y = 0; y < codedHeight; ++y) {
            std::uint8_t* out = slot.data() + rowBytes * static_cast<std::size_t>(y);
            int from = 0;
            if (y < rows && columns > 0) {
                std::memcpy(out, frame.data + frame.stride * y,
                            static_cast<std::size_t>(columns) * 4);
                from = columns;
            }
            for (int x = from; x < codedWidth; ++x) {
                std::memcpy(out + static_cast<std::size_t>(x) * 4, &pad, 4);
            }
        }
    }

    // Hands the encoder's finished packets to the file.
    bool drainPackets() {
        for (;;) {
            // One frame sent may yield no packet or several. EAGAIN means that the encoder wants
            // more input, EOF that a flush is complete.
            const int got = avcodec_receive_packet(codec, packet);
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) {
                return true;
            }
            if (got < 0) {
                fail(Error::EncoderFailed, "encoding failed: " + avErrorText(got));
                return false;
            }
            // The muxer may have chosen another time base while writing the header. At 60 frames a
            // second, pts 3 becomes 50 in a stream counted in milliseconds.
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            const int wrote = av_interleaved_write_frame(format, packet);
            // Output is buffered, so a failed write may show only in pb->error and not in the
            // call's own result.
            if (wrote < 0 || format->pb->error < 0) {
                fail(Error::WriteFailed, "cannot write " + target + ": " +
                                             ioReason(wrote < 0 ? wrote : format->pb->error));
                return false;
            }
            written.fetch_add(1);
        }
    }

    void encode(const std::vector<std::uint8_t>& slot) {
        // The encoder may still hold a reference to the last picture's buffer; this gives the
        // frame a buffer of its own before it is overwritten.
        if (av_frame_make_writable(picture) < 0) {
            fail(Error::EncoderFailed, "out of memory for a frame");
            return;
        }
        const std::uint8_t* source[1] = {slot.data()};
        const int sourceStride[1] = {codedWidth * 4};
        sws_scale(scaler, source, sourceStride, 0, codedHeight, picture->data, picture->linesize);
        // Only encoded frames advance the clock, so a dropped frame leaves no gap: 60 drops at 60
        // frames a second make the video one second shorter.
        picture->pts = nextPts++;
        const int sent = avcodec_send_frame(codec, picture);
        if (sent < 0) {
            fail(Error::EncoderFailed, "encoding failed: " + avErrorText(sent));
            return;
        }
        drainPackets();
    }

    // The encoder and the conversion are started on the encoder's own thread, so that the
    // threads they make share its priority.
    Error setUp(const AVCodec* encoder, const std::string& path) {
        if (const int opened = avcodec_open2(codec, encoder, nullptr); opened < 0) {
            return Error{Error::EncoderFailed, std::string("cannot start the encoder ") +
                                                   encoder->name + ": " + avErrorText(opened)};
        }
        stream = avformat_new_stream(format, nullptr);
        if (stream == nullptr || avcodec_parameters_from_context(stream->codecpar, codec) < 0) {
            return Error{Error::EncoderFailed, "out of memory"};
        }
        // A wish only: avformat_write_header() may replace it, which is why drainPackets()
        // rescales.
        stream->time_base = codec->time_base;
        stream->avg_frame_rate = AVRational{options.fps, 1};
        stream->r_frame_rate = AVRational{options.fps, 1};
        if (const int header = avformat_write_header(format, nullptr); header < 0) {
            return Error{Error::WriteFailed, "cannot write " + path + ": " + ioReason(header)};
        }

        // The conversion to YUV runs in slices on threads of its own; alone on the encoder's
        // thread it would take a good part of each frame's time at 720p.
        scaler = sws_alloc_context();
        if (scaler != nullptr) {
            av_opt_set_int(scaler, "srcw", codedWidth, 0);
            av_opt_set_int(scaler, "srch", codedHeight, 0);
            // The top byte of each pixel is ignored, so an alpha value has no effect on the
            // picture.
            av_opt_set_int(scaler, "src_format", AV_PIX_FMT_0RGB32, 0);
            av_opt_set_int(scaler, "dstw", codedWidth, 0);
            av_opt_set_int(scaler, "dsth", codedHeight, 0);
            av_opt_set_int(scaler, "dst_format", codec->pix_fmt, 0);
            av_opt_set_int(scaler, "sws_flags", SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INP,
                           0);
            av_opt_set_int(scaler, "threads", kConversionThreads, 0);
            if (sws_init_context(scaler, nullptr, nullptr) < 0) {
                sws_freeContext(scaler);
                scaler = nullptr;
            }
        }
        picture = av_frame_alloc();
        packet = av_packet_alloc();
        if (scaler == nullptr || picture == nullptr || packet == nullptr) {
            return Error{Error::EncoderFailed, "cannot set up the pixel conversion"};
        }
        // av_frame_get_buffer() works out its allocation from these three fields, so they are set
        // first.
        picture->format = codec->pix_fmt;
        picture->width = codedWidth;
        picture->height = codedHeight;
        if (av_frame_get_buffer(picture, 0) < 0) {
            return Error{Error::EncoderFailed, "out of memory for a frame"};
        }

        return Error{};
    }

    // The worker's loop. It holds the mutex except while encoding, so frames can be pushed during
    // an encode.
    void run() {
        std::unique_lock lock(mutex);
        for (;;) {
            work.wait(lock, [&] {
                // `hold` keeps queued frames waiting but does not delay abandoning. A normal stop
                // ends only at an empty queue.
                return abandoning || (!hold && readyCount > 0) || (stopping && readyCount == 0);
            });
            if (abandoning || readyCount == 0) {
                return;
            }
            const int index = ready[readyHead];
            readyHead = (readyHead + 1) % ready.size();
            --readyCount;
            // encode() can reach fail(), which locks this same mutex, so it must be released
            // first.
            lock.unlock();
            // After a failure the frames are taken off the queue unencoded, so that a waiting
            // push never waits for ever.
            if (!failed.load()) {
                encode(slots[static_cast<std::size_t>(index)]);
            }
            lock.lock();
            // The slot is returned only after encoding, because its pixels are read without the
            // lock.
            freeSlots.push_back(index);
            room.notify_one();
        }
    }

    // Takes a free slot, waiting for one when asked to; -1 when there is none.
    int takeSlot(bool wait) {
        std::unique_lock lock(mutex);
        if (closed) {
            return -1;
        }
        if (wait) {
            room.wait(lock, [&] { return !freeSlots.empty() || closed; });
        }
        // The wait also ends when the recording closes, so both conditions are tested again.
        if (freeSlots.empty() || closed) {
            return -1;
        }
        const int index = freeSlots.back();
        freeSlots.pop_back();
        return index;
    }

    // The ring has a place for each slot, so it cannot overflow. With 4 places, readyHead 3 and
    // readyCount 2, the index goes to place (3 + 2) % 4 = 1.
    void queue(int index) {
        {
            std::lock_guard lock(mutex);
            ready[(readyHead + readyCount) % ready.size()] = index;
            ++readyCount;
        }
        work.notify_one();
    }

    // Clears `hold` as well, or a held queue would never empty and the join would not return.
    // `closed` is set after the join, and any pushWaiting() still waiting is then woken to give
    // up.
    void stopWorker(bool abandon) {
        {
            std::lock_guard lock(mutex);
            stopping = true;
            abandoning = abandon;
            hold = false;
        }
        work.notify_all();
        if (worker.joinable()) {
            worker.join();
        }
        std::lock_guard lock(mutex);
        closed = true;
        room.notify_all();
    }
};

VideoRecorder::VideoRecorder(std::unique_ptr<State> state) : state_(std::move(state)) {}

// A recording that was not finished is abandoned, which joins the worker; destroying a std::thread
// that is still joinable would end the program.
VideoRecorder::~VideoRecorder() {
    if (state_ && !state_->closed) {
        abandon();
    }
}

// Returns null with the reason on a refusal. An existing target is left as it is until finish()
// renames over it.
std::unique_ptr<VideoRecorder> VideoRecorder::open(const std::string& path,
                                                   const EncoderOptions& options, Error* error) {
    auto refuse = [&](Error::Kind kind, std::string detail) -> std::unique_ptr<VideoRecorder> {
        if (error != nullptr) {
            *error = Error{kind, std::move(detail)};
        }
        return nullptr;
    };
    // FFmpeg's notes on every encode would fill a terminal; its errors still show.
    av_log_set_level(AV_LOG_ERROR);
    const auto container = containerForPath(path);
    if (!container) {
        return refuse(Error::UnknownExtension,
                      path + ": unknown video type (the name must end in .mp4 or .webm)");
    }
    // The limits also bound the memory: the largest slot is 16384 x 16384 x 4 bytes, which is 1
    // GiB.
    if (options.width <= 0 || options.height <= 0 || options.width > 16384 ||
        options.height > 16384 || options.fps <= 0 || options.fps > 1000 ||
        options.queueFrames <= 0) {
        return refuse(Error::EncoderFailed, "invalid frame size, rate or queue length");
    }
    const bool h264 = *container == Container::Mp4H264;
    const std::string encoderName =
        !options.encoder.empty() ? options.encoder : (h264 ? "libx264" : "libvpx-vp9");
    const AVCodec* encoder = avcodec_find_encoder_by_name(encoderName.c_str());
    // Another encoder of the same codec is accepted only when the caller named none.
    if (encoder == nullptr && options.encoder.empty()) {
        encoder = avcodec_find_encoder(h264 ? AV_CODEC_ID_H264 : AV_CODEC_ID_VP9);
    }
    if (encoder == nullptr || encoder->type != AVMEDIA_TYPE_VIDEO) {
        return refuse(Error::NoEncoder, "this system's FFmpeg has no " +
                                            std::string(h264 ? "H.264" : "VP9") + " encoder (" +
                                            encoderName + ")");
    }

    auto state = std::make_unique<State>();
    State& s = *state;
    s.options = options;
    s.options.container = *container;
    // H.264 sizes are rounded up to even: 641 becomes 642 and 640 stays 640. VP9 keeps an odd
    // size.
    s.codedWidth = h264 ? (options.width + 1) & ~1 : options.width;
    s.codedHeight = h264 ? (options.height + 1) & ~1 : options.height;

    // Links are followed so that the final rename replaces the file a link points to, not the link
    // itself.
    s.target = followLinks(path);
    if (s.target.empty()) {
        return refuse(Error::CannotCreate, path + ": a loop of symbolic links");
    }
    struct stat existing {};
    const bool exists = ::stat(s.target.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode)) {
        // A device or a FIFO would be replaced by the rename, a folder cannot be.
        return refuse(Error::NotAFile, path + ": not a regular file");
    }
    // A rename needs write permission on the folder only, so without this test a read-only file
    // would be replaced.
    if (exists && ::access(s.target.c_str(), W_OK) != 0) {
        return refuse(Error::CannotCreate, path + ": " + std::strerror(errno));
    }
    // The temporary is made in the target's own folder because rename() does not work across file
    // systems.
    s.fd = createTemporary(folderOf(s.target), s.temporary);
    if (s.fd < 0) {
        // errno is saved before later calls can change it.
        const int reason = errno;
        s.temporary.clear();
        return refuse(Error::CannotCreate, "cannot create a file in " + folderOf(s.target) + ": " +
                                               std::strerror(reason));
    }
    // The new file takes over the permissions of the one it will replace.
    if (exists) {
        (void)!::fchmod(s.fd, existing.st_mode & 07777);
    }

    if (avformat_alloc_output_context2(&s.format, nullptr, h264 ? "mp4" : "webm", nullptr) < 0) {
        return refuse(Error::NoEncoder, "this system's FFmpeg cannot write the container");
    }
    constexpr int kIoBuffer = 1 << 16;
    auto* ioBuffer = static_cast<std::uint8_t*>(av_malloc(kIoBuffer));
#if LIBAVFORMAT_VERSION_MAJOR < 61
    s.io = avio_alloc_context(ioBuffer, kIoBuffer, 1, &s, nullptr, &State::writePacketMutable,
                              &State::seek);
#else
    s.io =
        avio_alloc_context(ioBuffer, kIoBuffer, 1, &s, nullptr, &State::writePacket, &State::seek);
#endif
    if (s.io == nullptr) {
        // Until the context exists, release() cannot reach this buffer, so it is freed here.
        av_free(ioBuffer);
        return refuse(Error::EncoderFailed, "out of memory");
    }
    s.format->pb = s.io;
    s.format->flags |= AVFMT_FLAG_CUSTOM_IO;

    s.codec = avcodec_alloc_context3(encoder);
    s.codec->width = s.codedWidth;
    s.codec->height = s.codedHeight;
    // Full chroma keeps a one-pixel coloured trail its colour: 4:2:0 shares one colour among
    // 2 x 2 pixels and leaves a frame of thin trails near 32 dB against its picture, even
    // without loss, where 4:4:4 gives 40.
    s.codec->pix_fmt = options.fullChroma ? AV_PIX_FMT_YUV444P : AV_PIX_FMT_YUV420P;
    s.codec->time_base = AVRational{1, options.fps};
    s.codec->framerate = AVRational{options.fps, 1};
    s.codec->sample_aspect_ratio = AVRational{1, 1};
    // What swscale's default conversion produces, said in the stream so players undo it.
    s.codec->colorspace = AVCOL_SPC_SMPTE170M;
    s.codec->color_primaries = AVCOL_PRI_SMPTE170M;
    s.codec->color_trc = AVCOL_TRC_SMPTE170M;
    s.codec->color_range = AVCOL_RANGE_MPEG;
    // Such containers keep the codec's headers once in the file header, so the encoder must supply
    // them apart from the packets. The flag has to be set before avcodec_open2().
    if (s.format->oformat->flags & AVFMT_GLOBALHEADER) {
        s.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    if (options.encoder.empty() || options.encoder == encoder->name) {
        setEncoderChoices(s.codec, *container);
    }
    const std::size_t slotBytes =
        static_cast<std::size_t>(s.codedWidth) * static_cast<std::size_t>(s.codedHeight) * 4;
    s.slots.resize(static_cast<std::size_t>(options.queueFrames));
    for (int i = 0; i < options.queueFrames; ++i) {
        s.slots[static_cast<std::size_t>(i)].resize(slotBytes);
        // Filled in reverse because slots are taken from the back: with 3 slots the list is 2, 1,
        // 0 and slot 0 goes first.
        s.freeSlots.push_back(options.queueFrames - 1 - i);
    }
    s.ready.resize(s.slots.size());
    std::promise<Error> started;
    std::future<Error> startedResult = started.get_future();
    // The references stay valid: State keeps its address when the unique_ptr is moved, and the
    // thread is joined before State is freed.
    s.worker = std::thread([&s, &started, encoder, path] {
        if (s.options.background) {
            // Below the program's other threads: a window's ticks come first, the encoder
            // takes the idle time. Threads the encoder makes inherit this.
            (void)!::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 10);
        }
        Error error = s.setUp(encoder, path);
        // Read before the error is moved into the promise.
        const bool ok = error.kind == Error::None;
        started.set_value(std::move(error));
        if (ok) {
            s.run();
        }
    });
    // Blocks until setUp() has ended, so open() can report an encoder or header failure itself.
    // The worker then skips run(), and the join is short.
    if (Error error = startedResult.get(); error.kind != Error::None) {
        s.worker.join();
        return refuse(error.kind, std::move(error.detail));
    }
    if (error != nullptr) {
        *error = Error{};
    }
    return std::unique_ptr<VideoRecorder>(new VideoRecorder(std::move(state)));
}

// Does not wait for a slot: with none free, or after closing, the frame is counted as dropped. The
// copy runs without the lock, as a taken slot is in neither list.
bool VideoRecorder::push(const FrameView& frame) {
    const int index = state_->takeSlot(false);
    if (index < 0) {
        state_->dropped.fetch_add(1);
        return false;
    }
    state_->fill(state_->slots[static_cast<std::size_t>(index)], frame);
    state_->queue(index);
    return true;
}

// Waits until the encoder frees a slot and drops the frame only when the recording is closed.
void VideoRecorder::pushWaiting(const FrameView& frame) {
    const int index = state_->takeSlot(true);
    if (index < 0) {
        state_->dropped.fetch_add(1);
        return;
    }
    state_->fill(state_->slots[static_cast<std::size_t>(index)], frame);
    state_->queue(index);
}

// The steps keep a strict order: empty the queue, flush the encoder, write the trailer, sync,
// close, rename. The target's name is given only to a file that has passed them all.
bool VideoRecorder::finish(Error* error) {
    State& s = *state_;
    auto report = [&](Error::Kind kind, std::string detail) {
        // fail() keeps an earlier error, so the kind passed here counts only when nothing failed
        // before. That is why some callers pass an empty detail.
        s.fail(kind, std::move(detail));
        if (error != nullptr) {
            std::lock_guard lock(s.mutex);
            *error = s.firstError;
        }
        s.release();
        return false;
    };
    if (s.closed) {
        return report(Error::WriteFailed, "the recording was already closed");
    }
    s.stopWorker(false);
    if (s.failed.load()) {
        return report(Error::WriteFailed, {});
    }
    // A null frame tells the encoder that no more will come; drainPackets() then collects the
    // packets it still held.
    if (const int sent = avcodec_send_frame(s.codec, nullptr); sent < 0) {
        return report(Error::EncoderFailed, "encoding failed: " + avErrorText(sent));
    }
    if (!s.drainPackets()) {
        return report(Error::WriteFailed, {});
    }
    const int trailer = av_write_trailer(s.format);
    // The trailer may still sit in the buffer, so it is flushed before io->error is tested.
    avio_flush(s.io);
    if (trailer < 0 || s.io->error < 0) {
        return report(Error::WriteFailed, "cannot write " + s.target + ": " +
                                              s.ioReason(trailer < 0 ? trailer : s.io->error));
    }
    // The data reaches the disk before the rename, so that a crash does not leave the target's
    // name on an incomplete file.
    if (::fsync(s.fd) != 0) {
        return report(Error::WriteFailed, "cannot write " + s.target + ": " + std::strerror(errno));
    }
    const int fd = s.fd;
    // Forgotten before the close, so that release() does not close the same number again after a
    // failure.
    s.fd = -1;
    if (::close(fd) != 0) {
        return report(Error::WriteFailed, "cannot write " + s.target + ": " + std::strerror(errno));
    }
    if (std::rename(s.temporary.c_str(), s.target.c_str()) != 0) {
        return report(Error::WriteFailed,
                      "cannot name the file " + s.target + ": " + std::strerror(errno));
    }
    // The temporary name no longer exists after the rename, and release() would otherwise try to
    // delete it.
    s.temporary.clear();
    s.release();
    if (error != nullptr) {
        *error = Error{};
    }
    return true;
}

// Ends the recording without a file. A frame already being encoded is completed first, queued ones
// are not encoded, and a second call does nothing.
void VideoRecorder::abandon() {
    if (state_->closed) {
        return;
    }
    state_->stopWorker(true);
    state_->release();
}

// The counters are atomic and release() leaves them alone, so they can be read during a recording
// and after finish().
std::uint64_t VideoRecorder::framesWritten() const {
    return state_->written.load();
}
std::uint64_t VideoRecorder::framesDropped() const {
    return state_->dropped.load();
}
bool VideoRecorder::failed() const {
    return state_->failed.load();
}
int VideoRecorder::codedWidth() const {
    return state_->codedWidth;
}
int VideoRecorder::codedHeight() const {
    return state_->codedHeight;
}

// While held, frames stay queued and their slots stay taken: with an idle encoder and 4 slots, the
// fifth push() is dropped. The worker is woken to test its condition again.
void VideoRecorder::holdEncoderForTesting(bool hold) {
    {
        std::lock_guard lock(state_->mutex);
        state_->hold = hold;
    }
    state_->work.notify_all();
}

}  // namespace sidereon::video
