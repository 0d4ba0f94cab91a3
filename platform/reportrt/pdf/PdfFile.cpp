/*
 * Writes a PDF front to back onto a QIODevice, counting every byte in written_ so that each
 * object's offset is known the moment it starts. Object numbers come from reserve() and index
 * offsets_ from 1; an entry stays -1 until writeObject, beginStream or writeRawStream records it,
 * and finish() throws for any left unwritten. A deflated stream is written by beginStream, then
 * streamData any number of times, then endStream, one stream at a time, since all three share
 * pending_, zlib_ and streamLength_. Data of up to LongestWhole bytes is compressed in one
 * libdeflate call; longer data goes through zlib incrementally.
 */
#include "reportrt/pdf/PdfFile.h"

#include "reportrt/common/AtomicFile.h"

#include <libdeflate.h>

#include <array>
#include <cstdio>
#include <stdexcept>

namespace qr::reportrt::pdf {

namespace {

// Measured on the content streams of 20,000 records (8.1 MB): level 1 gives 801 KB for 27 ms of CPU,
// level 3 768 KB for 33 ms, level 6 690 KB for 90 ms. Pages repeat the same operators and glyph codes
// line after line, so the fastest level already takes 90% of what the default does. On the pages of
// 100,000 records (40 MB) libdeflate's level 1 takes two thirds of zlib's time for the same size.
constexpr int DeflateLevel = 1;
// Size of the output buffer handed to each zlib deflate call; deflateInto loops whenever a call
// fills it.
constexpr std::size_t DeflateChunk = 64 * 1024;
// Streams whose total data stays within 1 MiB are held in pending_ and compressed whole at
// endStream.
constexpr std::size_t LongestWhole = 1 << 20;

} // namespace

// Both compressors run at the same level; the header goes out first, so every later offset counts
// from the start of the file.
PdfFile::PdfFile(QIODevice& out) : out_(out) {
    whole_ = libdeflate_alloc_compressor(DeflateLevel);
    if (!whole_ || deflateInit(&zlib_, DeflateLevel) != Z_OK)
        throw std::bad_alloc();
    // The binary comment line tells transfer programs that the file is not text.
    write("%PDF-1.7\n%\xE2\xE3\xCF\xD3\n");
}

PdfFile::~PdfFile() {
    deflateEnd(&zlib_);
    libdeflate_free_compressor(whole_);
}

// The new size is the number, so numbers start at 1: after three calls the third returns 3, and
// offsets_[2] holds -1 until that object is written.
int PdfFile::reserve() {
    offsets_.push_back(-1);
    return static_cast<int>(offsets_.size());
}

// written_ grows only after the whole buffer was accepted, so it always matches the bytes actually
// on the device.
void PdfFile::write(std::string_view bytes) {
    const qint64 done = out_.write(bytes.data(), static_cast<qint64>(bytes.size()));
    if (done != static_cast<qint64>(bytes.size()))
        raiseWriteFailed(out_);
    written_ += done;
}

// The offset is taken before the "N 0 obj" line, which is where the cross-reference entry must
// point; `number` must come from reserve().
void PdfFile::writeObject(int number, std::string_view body) {
    offsets_[static_cast<std::size_t>(number - 1)] = written_;
    write(std::to_string(number));
    write(" 0 obj\n");
    write(body);
    write("\nendobj\n");
}

// The length is unknown until the data is compressed, so the dictionary refers to an object
// reserved here and written by endStream.
void PdfFile::beginStream(int number, std::string_view dictionary) {
    offsets_[static_cast<std::size_t>(number - 1)] = written_;
    streamLength_ = reserve();
    write(std::to_string(number));
    write(" 0 obj\n<<");
    write(dictionary);
    write("/Filter/FlateDecode/Length ");
    write(std::to_string(streamLength_));
    write(" 0 R>>\nstream\n");
    // Marks the first data byte: the length counts only what is written between here and
    // endStream's trailing line.
    streamStart_ = written_;
    pending_.clear();
    piecewise_ = false;
}

// Keeps calling deflate while the output buffer comes back full, since more output may be waiting,
// and when finishing until zlib reports the stream's end; each chunk is written as soon as it is
// produced.
void PdfFile::deflateInto(std::string_view data, int flush) {
    zlib_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zlib_.avail_in = static_cast<uInt>(data.size());
    compressed_.resize(DeflateChunk);
    int status = Z_OK;
    do {
        zlib_.next_out = reinterpret_cast<Bytef*>(compressed_.data());
        zlib_.avail_out = static_cast<uInt>(compressed_.size());
        status = deflate(&zlib_, flush);
        write(std::string_view(compressed_.data(), compressed_.size() - zlib_.avail_out));
    } while (zlib_.avail_out == 0 || (flush == Z_FINISH && status != Z_STREAM_END));
}

// The buffer is sized to libdeflate's bound, so one call always fits and a zero result cannot be a
// lack of room.
void PdfFile::deflateWhole(std::string_view data) {
    compressed_.resize(libdeflate_zlib_compress_bound(whole_, data.size()));
    const std::size_t size =
        libdeflate_zlib_compress(whole_, data.data(), data.size(), compressed_.data(), compressed_.size());
    if (size == 0)
        throw std::logic_error("deflating within its own bound failed");
    write(std::string_view(compressed_.data(), size));
}

// Example: 900 KB then 200 KB: the first call is only appended; the second exceeds 1 MiB, so the
// 900 KB are deflated, pending_ emptied, and the 200 KB follow piecewise.
void PdfFile::streamData(std::string_view data) {
    if (!piecewise_) {
        if (pending_.size() + data.size() <= LongestWhole) {
            pending_.append(data);
            return;
        }
        piecewise_ = true;
        deflateInto(pending_, Z_NO_FLUSH);
        pending_.clear();
    }
    // zlib counts its input in 32 bits.
    constexpr std::size_t Piece = 1 << 30;
    for (std::size_t at = 0; at < data.size(); at += Piece)
        deflateInto(data.substr(at, Piece), Z_NO_FLUSH);
}

// With Z_FINISH and no input zlib flushes what it still holds; deflateReset readies zlib_ for the
// next stream at the same level. Otherwise pending_ is deflated whole, even when empty.
void PdfFile::endStream() {
    if (piecewise_) {
        deflateInto({}, Z_FINISH);
        deflateReset(&zlib_);
    } else {
        deflateWhole(pending_);
    }
    const long long length = written_ - streamStart_;
    write("\nendstream\nendobj\n");
    // The length object follows the stream, under the number beginStream reserved.
    writeObject(streamLength_, std::to_string(length));
}

// Compressed already, so the length is known up front and no separate object is needed.
void PdfFile::writeRawStream(int number, std::string_view dictionary, std::string_view data) {
    offsets_[static_cast<std::size_t>(number - 1)] = written_;
    write(std::to_string(number) + " 0 obj\n<<");
    write(dictionary);
    write("/Length " + std::to_string(data.size()) + ">>\nstream\n");
    write(data);
    write("\nendstream\nendobj\n");
}

void PdfFile::writeStream(int number, std::string_view dictionary, std::string_view data) {
    beginStream(number, dictionary);
    streamData(data);
    endStream();
}

// Entry 0 is the head of the free list, so /Size is the object count plus one: three objects give
// "0 4".
void PdfFile::finish(int catalog, int info) {
    const long long xref = written_;
    std::string table = "xref\n0 " + std::to_string(offsets_.size() + 1) + "\n0000000000 65535 f \n";
    std::array<char, 24> entry{};
    for (const long long offset : offsets_) {
        if (offset < 0)
            throw std::logic_error("a PDF object was reserved but never written");
        // Each entry is exactly 20 characters; the 24-byte buffer holds them and the terminating
        // null.
        std::snprintf(entry.data(), entry.size(), "%010lld 00000 n \n", offset);
        table += entry.data();
    }
    write(table);
    write("trailer\n<</Size " + std::to_string(offsets_.size() + 1) + "/Root " + std::to_string(catalog) +
          " 0 R/Info " + std::to_string(info) + " 0 R>>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n");
}

} // namespace qr::reportrt::pdf
