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
void setEncoderChoices(AVCodecContext* codec, Container container, bool fullChroma) {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // Enough threads for twice real time at 720p, leaving the rest of the machine to the
    // window and the tick.
    codec->thread_count = static_cast<int>(std::min(cores, 8u));
    if (container == Container::Mp4H264) {
        av_opt_set(codec->priv_data, "preset", "veryfast", 0);
        av_opt_set(codec->priv_data, "crf", "18", 0);
        // High for 4:2:0 is what phones, browsers and hardware decoders take.
        av_opt_set(codec->priv_data, "profile", fullChroma ? "high444" : "high", 0);
    } else {
        av_opt_set(codec->priv_data, "deadline", "realtime", 0);
        av_opt_set(codec->priv_data, "cpu-used", "8", 0);
        av_opt_set(codec->priv_data, "row-mt", "1", 0);
        av_opt_set(codec->priv_data, "tile-columns", "2", 0);
        av_opt_set(codec->priv_data, "lag-in-frames", "0", 0);
        av_opt_set(codec->priv_data, "crf", "24", 0);
        codec->bit_rate = 0;
    }
}

constexpr int kConversionThreads = 4;

// H.264's level 5.1, which every current decoder takes: at most 36864 macroblocks of 16x16
// a frame, 543 along either side, and 983040 a second.
bool withinLevel51(int width, int height, int fps) {
    const long long across = (width + 15) / 16;
    const long long down = (height + 15) / 16;
    return across <= 543 && down <= 543 && across * down <= 36864 && across * down * fps <= 983040;
}

}  // namespace

int chooseScale(int width, int height, int fps, bool fullChroma) {
    return !fullChroma && withinLevel51(2 * width, 2 * height, fps) ? 2 : 1;
}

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

struct VideoRecorder::State {
    EncoderOptions options;
    std::string target;
    std::string temporary;
    int fd = -1;
    int ioErrno = 0;
    // The frames as they are queued (padded to even for H.264 at their own size), and as they
    // are coded, `scale` times as large.
    int sourceWidth = 0;
    int sourceHeight = 0;
    int scale = 1;
    int codedWidth = 0;
    int codedHeight = 0;

    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    AVIOContext* io = nullptr;
    SwsContext* scaler = nullptr;
    AVFrame* picture = nullptr;
    AVPacket* packet = nullptr;
    std::int64_t nextPts = 0;
    bool pictureSent = false;  // the encoder's thread only: `picture` holds the last frame

    // The queue: slots of padded pixels, handed between the pushing thread and the encoder by
    // index. A slot being filled or encoded is in neither list. Each entry carries the frames
    // dropped just before it, which the encoder fills with the last frame it coded.
    struct Entry {
        int slot = 0;
        std::uint64_t repeatsBefore = 0;
    };
    std::vector<std::vector<std::uint8_t>> slots;
    std::vector<int> freeSlots;
    std::vector<Entry> ready;  // a ring of entries in order of arrival
    std::size_t readyHead = 0;
    std::size_t readyCount = 0;
    std::uint64_t pendingRepeats = 0;  // dropped since the last queued frame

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
    std::atomic<std::uint64_t> repeated{0};  // frames dropped, each to be a repeat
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

    // --- opening, in the order open() takes the steps ---

    // The name's container, the sizes and the scale; an error for a request no file can take.
    Error checkRequest(const std::string& path, const EncoderOptions& asked) {
        const auto container = containerForPath(path);
        if (!container) {
            return Error{Error::UnknownExtension,
                         path + ": unknown video type (the name must end in .mp4 or .webm)"};
        }
        if (asked.width <= 0 || asked.height <= 0 || asked.width > 16384 || asked.height > 16384 ||
            asked.fps <= 0 || asked.fps > 1000 || asked.queueFrames <= 0 || asked.scale < 0 ||
            asked.scale > 2) {
            return Error{Error::EncoderFailed, "invalid frame size, rate, scale or queue length"};
        }
        options = asked;
        options.container = *container;
        scale = asked.scale != 0
                    ? asked.scale
                    : chooseScale(asked.width, asked.height, asked.fps, asked.fullChroma);
        // Doubled, every size is even; H.264 at the frames' own size needs it padded so.
        const bool pad = *container == Container::Mp4H264 && scale == 1;
        sourceWidth = pad ? (asked.width + 1) & ~1 : asked.width;
        sourceHeight = pad ? (asked.height + 1) & ~1 : asked.height;
        codedWidth = sourceWidth * scale;
        codedHeight = sourceHeight * scale;
        return Error{};
    }

    // The container's usual encoder, or the one asked for by name.
    Error findEncoder(const AVCodec** found) const {
        const bool h264 = options.container == Container::Mp4H264;
        const std::string name =
            !options.encoder.empty() ? options.encoder : (h264 ? "libx264" : "libvpx-vp9");
        const AVCodec* encoder = avcodec_find_encoder_by_name(name.c_str());
        if (encoder == nullptr && options.encoder.empty()) {
            encoder = avcodec_find_encoder(h264 ? AV_CODEC_ID_H264 : AV_CODEC_ID_VP9);
        }
        if (encoder == nullptr || encoder->type != AVMEDIA_TYPE_VIDEO) {
            return Error{Error::NoEncoder, "this system's FFmpeg has no " +
                                               std::string(h264 ? "H.264" : "VP9") + " encoder (" +
                                               name + ")"};
        }
        *found = encoder;
        return Error{};
    }

    // The file policy: links followed, only a regular file replaced, and the data in a
    // temporary beside the target, which takes the name when the file is complete.
    Error openTarget(const std::string& path) {
        target = followLinks(path);
        if (target.empty()) {
            return Error{Error::CannotCreate, path + ": a loop of symbolic links"};
        }
        struct stat existing {};
        const bool exists = ::stat(target.c_str(), &existing) == 0;
        if (exists && !S_ISREG(existing.st_mode)) {
            // A device or a FIFO would be replaced by the rename, a folder cannot be.
            return Error{Error::NotAFile, path + ": not a regular file"};
        }
        if (exists && ::access(target.c_str(), W_OK) != 0) {
            return Error{Error::CannotCreate, path + ": " + std::strerror(errno)};
        }
        const std::string folder = folderOf(target);
        // What a killed recording left here goes before this one starts.
        removeDeadTemporaries(folder);
        fd = createOwnedTemporary(folder, temporary);
        if (fd < 0) {
            const int reason = errno;
            temporary.clear();
            return Error{Error::CannotCreate,
                         "cannot create a file in " + folder + ": " + std::strerror(reason)};
        }
        if (exists) {
            (void)!::fchmod(fd, existing.st_mode & 07777);
        }
        return Error{};
    }

    // The container over the temporary's descriptor. Its name is known too, since MP4's fast
    // start reads the file back to move the index before the frames.
    Error openContainer() {
        const bool h264 = options.container == Container::Mp4H264;
        if (avformat_alloc_output_context2(&format, nullptr, h264 ? "mp4" : "webm", nullptr) < 0) {
            return Error{Error::NoEncoder, "this system's FFmpeg cannot write the container"};
        }
        av_freep(&format->url);
        format->url = av_strdup(("file:" + temporary).c_str());
        constexpr int kIoBuffer = 1 << 16;
        auto* ioBuffer = static_cast<std::uint8_t*>(av_malloc(kIoBuffer));
#if LIBAVFORMAT_VERSION_MAJOR < 61
        io = avio_alloc_context(ioBuffer, kIoBuffer, 1, this, nullptr, &State::writePacketMutable,
                                &State::seek);
#else
        io = avio_alloc_context(ioBuffer, kIoBuffer, 1, this, nullptr, &State::writePacket,
                                &State::seek);
#endif
        if (io == nullptr || format->url == nullptr) {
            av_free(ioBuffer);
            return Error{Error::EncoderFailed, "out of memory"};
        }
        format->pb = io;
        format->flags |= AVFMT_FLAG_CUSTOM_IO;
        return Error{};
    }

    // The encoder's settings (FFmpeg's add_stream); the encoder opens on its own thread.
    Error addStream(const AVCodec* encoder) {
        codec = avcodec_alloc_context3(encoder);
        if (codec == nullptr) {
            return Error{Error::EncoderFailed, "out of memory"};
        }
        codec->width = codedWidth;
        codec->height = codedHeight;
        // Full chroma keeps a one-pixel coloured trail its colour; 4:2:0 shares one colour
        // among 2 x 2 pixels, which the doubled frame gives to a single pixel of the picture.
        codec->pix_fmt = options.fullChroma ? AV_PIX_FMT_YUV444P : AV_PIX_FMT_YUV420P;
        codec->time_base = AVRational{1, options.fps};
        codec->framerate = AVRational{options.fps, 1};
        codec->sample_aspect_ratio = AVRational{1, 1};
        // What swscale's default conversion produces, said in the stream so players undo it.
        codec->colorspace = AVCOL_SPC_SMPTE170M;
        codec->color_primaries = AVCOL_PRI_SMPTE170M;
        codec->color_trc = AVCOL_TRC_SMPTE170M;
        codec->color_range = AVCOL_RANGE_MPEG;
        if (format->oformat->flags & AVFMT_GLOBALHEADER) {
            codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        }
        if (options.encoder.empty() || options.encoder == encoder->name) {
            setEncoderChoices(codec, options.container, options.fullChroma);
        }
        return Error{};
    }

    void makeQueue() {
        const std::size_t slotBytes =
            static_cast<std::size_t>(sourceWidth) * static_cast<std::size_t>(sourceHeight) * 4;
        const auto count = static_cast<std::size_t>(options.queueFrames);
        slots.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            slots[i].resize(slotBytes);
            freeSlots.push_back(static_cast<int>(count - 1 - i));
        }
        ready.resize(count);
    }

    // The encoder, the stream and the file's header (FFmpeg's open_video), on the encoder's
    // own thread, so that the threads the encoder makes share its priority.
    Error openVideo(const AVCodec* encoder, const std::string& path) {
        if (const int opened = avcodec_open2(codec, encoder, nullptr); opened < 0) {
            return Error{Error::EncoderFailed, std::string("cannot start the encoder ") +
                                                   encoder->name + ": " + avErrorText(opened)};
        }
        stream = avformat_new_stream(format, nullptr);
        if (stream == nullptr || avcodec_parameters_from_context(stream->codecpar, codec) < 0) {
            return Error{Error::EncoderFailed, "out of memory"};
        }
        stream->time_base = codec->time_base;
        stream->avg_frame_rate = AVRational{options.fps, 1};
        stream->r_frame_rate = AVRational{options.fps, 1};
        AVDictionary* muxing = nullptr;
        if (options.container == Container::Mp4H264) {
            // The index before the frames, so that a web page plays the file while it loads.
            av_dict_set(&muxing, "movflags", "+faststart", 0);
        }
        const int header = avformat_write_header(format, &muxing);
        av_dict_free(&muxing);
        if (header < 0) {
            return Error{Error::WriteFailed, "cannot write " + path + ": " + ioReason(header)};
        }
        return makeConversion();
    }

    // The conversion to YUV, scaled by nearest neighbour, in slices on threads of its own:
    // alone on the encoder's thread it would take a good part of each frame's time at 720p.
    Error makeConversion() {
        scaler = sws_alloc_context();
        if (scaler != nullptr) {
            av_opt_set_int(scaler, "srcw", sourceWidth, 0);
            av_opt_set_int(scaler, "srch", sourceHeight, 0);
            av_opt_set_int(scaler, "src_format", AV_PIX_FMT_0RGB32, 0);
            av_opt_set_int(scaler, "dstw", codedWidth, 0);
            av_opt_set_int(scaler, "dsth", codedHeight, 0);
            av_opt_set_int(scaler, "dst_format", codec->pix_fmt, 0);
            const std::int64_t kernel = scale == 1 ? SWS_BICUBIC : SWS_POINT;
            av_opt_set_int(scaler, "sws_flags", kernel | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INP, 0);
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
        picture->format = codec->pix_fmt;
        picture->width = codedWidth;
        picture->height = codedHeight;
        if (av_frame_get_buffer(picture, 0) < 0) {
            return Error{Error::EncoderFailed, "out of memory for a frame"};
        }
        return Error{};
    }

    // Starts the encoder's thread and waits for its set-up's answer.
    Error startEncoder(const AVCodec* encoder, const std::string& path) {
        std::promise<Error> started;
        std::future<Error> startedResult = started.get_future();
        worker = std::thread([this, &started, encoder, path] {
            if (options.background) {
                // Below the program's other threads: a window's ticks come first, the encoder
                // takes the idle time. Threads the encoder makes inherit this.
                (void)!::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 10);
            }
            Error error = openVideo(encoder, path);
            const bool ok = error.kind == Error::None;
            started.set_value(std::move(error));
            if (ok) {
                run();
            }
        });
        Error error = startedResult.get();
        if (error.kind != Error::None) {
            worker.join();
        }
        return error;
    }

    // --- frames ---

    // Copies `frame` into a slot of the source size, padding what it does not cover.
    void fill(std::vector<std::uint8_t>& slot, const FrameView& frame) const {
        const std::uint32_t pad = options.padColor | 0xff000000u;
        const int rows = std::min(frame.height, sourceHeight);
        const int columns = frame.data != nullptr ? std::min(frame.width, sourceWidth) : 0;
        const std::size_t rowBytes = static_cast<std::size_t>(sourceWidth) * 4;
        for (int y = 0; y < sourceHeight; ++y) {
            std::uint8_t* out = slot.data() + rowBytes * static_cast<std::size_t>(y);
            int from = 0;
            if (y < rows && columns > 0) {
                std::memcpy(out, frame.data + frame.stride * y,
                            static_cast<std::size_t>(columns) * 4);
                from = columns;
            }
            for (int x = from; x < sourceWidth; ++x) {
                std::memcpy(out + static_cast<std::size_t>(x) * 4, &pad, 4);
            }
        }
    }

    // Hands the encoder's finished packets to the file (FFmpeg's write_frame).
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

    // Sends `picture` as the next frame.
    void sendPicture() {
        picture->pts = nextPts++;
        const int sent = avcodec_send_frame(codec, picture);
        if (sent < 0) {
            fail(Error::EncoderFailed, "encoding failed: " + avErrorText(sent));
            return;
        }
        pictureSent = true;
        drainPackets();
    }

    // The last frame again, once for each frame dropped in its place: the video keeps its
    // constant rate and the run's length.
    void repeatLast(std::uint64_t count) {
        for (std::uint64_t i = 0; i < count && pictureSent && !failed.load(); ++i) {
            sendPicture();
        }
    }

    void encode(const std::vector<std::uint8_t>& slot) {
        if (av_frame_make_writable(picture) < 0) {
            fail(Error::EncoderFailed, "out of memory for a frame");
            return;
        }
        const std::uint8_t* source[1] = {slot.data()};
        const int sourceStride[1] = {sourceWidth * 4};
        sws_scale(scaler, source, sourceStride, 0, sourceHeight, picture->data, picture->linesize);
        sendPicture();
    }

    void run() {
        std::unique_lock lock(mutex);
        for (;;) {
            work.wait(lock, [&] {
                return abandoning || (!hold && readyCount > 0) || (stopping && readyCount == 0);
            });
            if (abandoning || readyCount == 0) {
                return;
            }
            const Entry entry = ready[readyHead];
            readyHead = (readyHead + 1) % ready.size();
            --readyCount;
            lock.unlock();
            // After a failure the frames are taken off the queue unencoded, so that a waiting
            // push never waits for ever.
            if (!failed.load()) {
                repeatLast(entry.repeatsBefore);
                encode(slots[static_cast<std::size_t>(entry.slot)]);
            }
            lock.lock();
            freeSlots.push_back(entry.slot);
            room.notify_one();
        }
    }

    // Takes a free slot, waiting for one when asked to; -1 when there is none. A frame that
    // finds no slot of an open recording is owed as a repeat of the one before it.
    int takeSlot(bool wait) {
        std::unique_lock lock(mutex);
        if (closed) {
            return -1;
        }
        if (wait) {
            room.wait(lock, [&] { return !freeSlots.empty() || closed; });
        }
        if (closed) {
            return -1;
        }
        if (freeSlots.empty()) {
            ++pendingRepeats;
            repeated.fetch_add(1);
            return -1;
        }
        const int index = freeSlots.back();
        freeSlots.pop_back();
        return index;
    }

    void queue(int index) {
        {
            std::lock_guard lock(mutex);
            ready[(readyHead + readyCount) % ready.size()] = Entry{index, pendingRepeats};
            pendingRepeats = 0;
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

    // --- closing ---

    // The frames dropped after the last one queued, the encoder's delayed packets and the
    // trailer (FFmpeg's close_stream); then the data on disk under the chosen name.
    Error closeStream() {
        repeatLast(pendingRepeats);
        pendingRepeats = 0;
        if (failed.load()) {
            return Error{Error::WriteFailed, {}};
        }
        if (const int sent = avcodec_send_frame(codec, nullptr); sent < 0) {
            return Error{Error::EncoderFailed, "encoding failed: " + avErrorText(sent)};
        }
        if (!drainPackets()) {
            return Error{Error::WriteFailed, {}};
        }
        const int trailer = av_write_trailer(format);
        avio_flush(io);
        if (trailer < 0 || io->error < 0) {
            return Error{Error::WriteFailed, "cannot write " + target + ": " +
                                                 ioReason(trailer < 0 ? trailer : io->error)};
        }
        if (::fsync(fd) != 0) {
            return Error{Error::WriteFailed,
                         "cannot write " + target + ": " + std::strerror(errno)};
        }
        const int closing = fd;
        fd = -1;
        if (::close(closing) != 0) {
            return Error{Error::WriteFailed,
                         "cannot write " + target + ": " + std::strerror(errno)};
        }
        if (std::rename(temporary.c_str(), target.c_str()) != 0) {
            return Error{Error::WriteFailed,
                         "cannot name the file " + target + ": " + std::strerror(errno)};
        }
        temporary.clear();
        return Error{};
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

std::unique_ptr<VideoRecorder> VideoRecorder::open(const std::string& path,
                                                   const EncoderOptions& options, Error* error) {
    // FFmpeg's notes on every encode would fill a terminal; its errors still show.
    av_log_set_level(AV_LOG_ERROR);
    auto state = std::make_unique<State>();
    State& s = *state;
    const AVCodec* encoder = nullptr;
    Error failure = s.checkRequest(path, options);
    const auto next = [&](auto step) {
        if (failure.kind == Error::None) {
            failure = step();
        }
    };
    next([&] { return s.findEncoder(&encoder); });
    next([&] { return s.openTarget(path); });
    next([&] { return s.openContainer(); });
    next([&] { return s.addStream(encoder); });
    next([&] {
        s.makeQueue();
        return s.startEncoder(encoder, path);
    });
    if (error != nullptr) {
        *error = failure;
    }
    if (failure.kind != Error::None) {
        return nullptr;
    }
    return std::unique_ptr<VideoRecorder>(new VideoRecorder(std::move(state)));
}

bool VideoRecorder::push(const FrameView& frame) {
    const int index = state_->takeSlot(false);
    if (index < 0) {
        return false;
    }
    state_->fill(state_->slots[static_cast<std::size_t>(index)], frame);
    state_->queue(index);
    return true;
}

void VideoRecorder::pushWaiting(const FrameView& frame) {
    const int index = state_->takeSlot(true);
    if (index < 0) {
        return;
    }
    state_->fill(state_->slots[static_cast<std::size_t>(index)], frame);
    state_->queue(index);
}

bool VideoRecorder::finish(Error* error) {
    State& s = *state_;
    Error failure;
    if (s.closed) {
        failure = Error{Error::WriteFailed, "the recording was already closed"};
    } else {
        s.stopWorker(false);
        failure = s.closeStream();
    }
    if (failure.kind != Error::None) {
        s.fail(failure.kind, std::move(failure.detail));
        if (error != nullptr) {
            std::lock_guard lock(s.mutex);
            *error = s.firstError;
        }
        s.release();
        return false;
    }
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

std::uint64_t VideoRecorder::framesWritten() const {
    return state_->written.load();
}
std::uint64_t VideoRecorder::framesRepeated() const {
    return state_->repeated.load();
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
int VideoRecorder::scale() const {
    return state_->scale;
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
