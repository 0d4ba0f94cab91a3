#pragma once

#include <QByteArray>
#include <QIODevice>

#include <zlib.h>

#include <string>
#include <string_view>
#include <vector>

struct libdeflate_compressor;

namespace qr::reportrt::pdf {

// The object structure of a PDF file written front to back: objects go out as soon as they are
// complete, only their offsets are kept for the cross-reference table, so memory does not grow
// with the document. Every write is checked; a failed one throws qr::Error 20550.
class PdfFile {
  public:
    explicit PdfFile(QIODevice& out);
    ~PdfFile();
    PdfFile(const PdfFile&) = delete;
    PdfFile& operator=(const PdfFile&) = delete;

    // A number for an object written later, so that others can refer to it first.
    int reserve();

    // A whole object, its body given in PDF syntax.
    void writeObject(int number, std::string_view body);

    // A deflated stream object whose data arrives in pieces; its length follows as an object of
    // its own, so the data never has to be held whole. Data of up to a megabyte (a page's content,
    // mostly) is deflated in one piece, which is faster; a longer stream, piece by piece.
    void beginStream(int number, std::string_view dictionary);
    void streamData(std::string_view data);
    void endStream();

    // A stream object of data already compressed in its own way, which `dictionary` names.
    void writeRawStream(int number, std::string_view dictionary, std::string_view data);

    // A deflated stream object from data at hand.
    void writeStream(int number, std::string_view dictionary, std::string_view data);

    // The cross-reference table and the trailer.
    void finish(int catalog, int info);

  private:
    void write(std::string_view bytes);
    void deflateInto(std::string_view data, int flush);
    void deflateWhole(std::string_view data);

    QIODevice& out_;
    long long written_ = 0;
    std::vector<long long> offsets_; // by object number - 1; -1 until written
    z_stream zlib_{};
    libdeflate_compressor* whole_ = nullptr;
    std::string pending_; // the stream's data until it is too long to deflate whole
    bool piecewise_ = false;
    std::string compressed_;
    int streamLength_ = 0;
    long long streamStart_ = 0;
};

} // namespace qr::reportrt::pdf
