// Pixel surfaces: bitmaps, their canvases, images and image lists.
// Every surface is a 32-bit buffer of TColor values (0x00BBGGRR).
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/pixel_memory.h"
#include "platform/types.h"

class TBitmap;

// Raised by the picture loader and by canvas operations that cannot work.
struct EGraphicError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct TPen { TColor Color = clBlack; };
struct TBrush { TColor Color = clWhite; };

// One pixel for TCanvas::SetPixels.
struct PixelSet {
    int x, y;
    TColor colour;
};

// Receives the rectangles a canvas changes; forms use it to present only what
// changed. Rectangles may overlap; they are already clipped to the canvas.
class DirtySink {
public:
    virtual ~DirtySink() = default;
    virtual void MarkDirty(const TRect& r) = 0;
    // Single pixels, those inside width x height (the canvas) only. By
    // default each is one rectangle.
    virtual void MarkPixels(const PixelSet* pixels, std::size_t count, int width, int height);
};

// Figures for TCanvas::Polygons, each with one colour for its interior and
// its outline. The list keeps its memory from one frame to the next.
class PolygonList {
public:
    struct Figure {
        std::size_t first;  // its corners are points[first ..]
        int count;
        TColor colour;
    };
    // A figure of fewer than two corners draws nothing and is left out.
    void Add(const TPoint* pts, int count, TColor colour);
    template <std::size_t N> void Add(const TPoint (&pts)[N], TColor colour) { Add(pts, int(N), colour); }
    void Clear();
    const std::vector<TPoint>& Points() const { return points_; }
    const std::vector<Figure>& Figures() const { return figures_; }

private:
    std::vector<TPoint> points_;
    std::vector<Figure> figures_;
};

class TCanvas;

// Told once, just before the next change to a canvas it watches, while the
// canvas still holds what it held: its owner can take a copy of a picture
// that it has let the canvas keep alone (copy on write).
class ChangeWatch {
public:
    virtual ~ChangeWatch() = default;
    virtual void BeforeChange(TCanvas* canvas) = 0;
};

class TCanvas {
public:
    explicit TCanvas(TBitmap* target);

    TPen Pen;
    TBrush Brush;

    // Off-canvas: a set is ignored, a get returns clBlack. A pixel set to
    // the colour it has is no change to report: a far star that stays on
    // its pixel costs presenting nothing.
    TColor Pixel(int x, int y) const;
    void SetPixel(int x, int y, TColor c);
    // The same as SetPixel for each in turn (where two meet, the later one
    // stays). Pixels scattered over a big surface each miss the cache: this
    // fetches a few ahead so that the misses overlap.
    void SetPixels(const PixelSet* pixels, std::size_t count);

    // Fills with the brush; the right and bottom edges are left out.
    void FillRect(const TRect& r);
    // Interior in the brush colour, closed 1-pixel outline in the pen colour.
    void Polygon(const TPoint* pts, int count);
    template <std::size_t N> void Polygon(const TPoint (&pts)[N]) { Polygon(pts, int(N)); }
    // The same pixels as Polygon for each figure in turn with pen and brush
    // in its colour; Pen and Brush stay as they are.
    void Polygons(const PolygonList& list);
    // A 1-pixel pen line that leaves out its end point.
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    // 1:1 block copy of src's srcRect to dest's top-left (the sizes of dest and
    // srcRect must agree; the smaller is used), clipped on both sides.
    void CopyRect(const TRect& dest, TCanvas* src, const TRect& srcRect);
    // Opaque copy of a whole bitmap with its top-left at (x, y), clipped.
    void Draw(int x, int y, const TBitmap* bmp);

    int Width() const;
    int Height() const;
    TRect ClipRect() const;
    TBitmap* Target() const { return target_; }
    void SetDirtySink(DirtySink* sink) { sink_ = sink; }
    void Changed(const TRect& r);  // reports a change made through raw rows
    // Tells watch before the next change (then forgets it; nullptr stops
    // watching). A drawing operation that reaches the canvas, a resize and
    // Assign are changes; a writer of raw rows calls WillChange first.
    void WatchNextChange(ChangeWatch* watch) { watch_ = watch; }
    void WillChange() {
        ++changes_;
        if (!watch_) return;
        ChangeWatch* watch = watch_;
        watch_ = nullptr;
        watch->BeforeChange(this);
    }

    // How many changes the canvas has seen (as WillChange counts them): one
    // who finds the count where it left it knows the canvas still holds
    // what it drew there.
    unsigned long long Changes() const { return changes_; }

private:
    // A copy from src reports only the pixels it changed.
    bool ReportsOnlyChanges(const TBitmap* src, long long weighedPixels) const;
    TBitmap* target_;
    DirtySink* sink_ = nullptr;
    unsigned long long changes_ = 0;
    ChangeWatch* watch_ = nullptr;
    TPoint penPos_{};
};

class TBitmap {
public:
    TBitmap();
    TBitmap(int width, int height, TColor fill = clWhite);
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Keeps the pixels that still fit; new pixels are white.
    void SetSize(int width, int height);
    void Assign(const TBitmap& other);  // copy of size and pixels

    TCanvas* Canvas() { return &canvas_; }
    const TColor* ScanLine(int y) const { return pixels_.data() + std::size_t(y) * width_; }
    TColor* ScanLine(int y) { return pixels_.data() + std::size_t(y) * width_; }

    // Decodes a named bitmap resource (found without regard to case).
    // Throws EGraphicError when it is missing or cannot be decoded.
    void LoadFromResourceName(const std::string& name);
    // Decodes a BMP/DIB file image: 1/4/8/24/32-bit, uncompressed, RLE4, RLE8,
    // bottom-up or top-down. Throws EGraphicError on anything damaged.
    void LoadFromBMPData(const std::uint8_t* data, std::size_t size);
    // A BMP or PNG file. Only a regular file of a bounded size is read, and
    // a picture of more than maxPixels (0: the usual bound) is refused.
    void LoadFromFile(const std::string& path, std::size_t maxPixels = 0);

private:
    int width_ = 0, height_ = 0;
    std::vector<TColor, platform::PixelAllocator<TColor>> pixels_;
    TCanvas canvas_;
};

// Writes a bitmap as PNG (test pictures, recorded frames, contact sheets).
void SaveBitmapPNG(const TBitmap& bmp, const std::string& path);

enum TAlign { alNone, alClient };

// A picture holder on a form: invisible ones serve as off-screen surfaces.
class TImage {
public:
    explicit TImage(std::string name = {});
    std::string Name;
    bool Visible = true;
    TAlign Align = alNone;
    bool AutoSize = false;
    int Left = 0, Top = 0, Width = 0, Height = 0;

    // The picture; created at the image's Width x Height when first asked for.
    // Later size changes only change the region in use, not the bitmap.
    TBitmap* Picture();
    TCanvas* Canvas() { return Picture()->Canvas(); }
    bool HasPicture() const { return bool(bitmap_); }
    // Loads a named resource; an auto-size image takes the picture's size.
    void LoadFromResourceName(const std::string& name);

private:
    std::unique_ptr<TBitmap> bitmap_;
};

// Fixed-size cells drawn in transparent style: masked pixels leave the
// destination untouched.
class TImageList {
public:
    TImageList(int width, int height);
    int Width, Height;
    int Count() const { return int(images_.size()); }

    // Mask: white = transparent, black = opaque (a 1-bit picture loaded as such).
    int Add(const TBitmap* image, const TBitmap* mask);
    // Pixels of the given colour are transparent.
    int AddMasked(const TBitmap* image, TColor transparent);
    void Replace(int index, const TBitmap* image, const TBitmap* mask);
    void Draw(TCanvas* canvas, int x, int y, int index) const;

private:
    // The opaque pixels of each row as runs [begin, end): drawing copies whole
    // runs instead of testing every pixel.
    struct Run {
        int begin, end;
    };
    struct Cell {
        std::vector<TColor> pixels;
        std::vector<Run> runs;              // row by row, left to right
        std::vector<std::size_t> rowRuns;   // row y's runs start at rowRuns[y]; Height + 1 entries
    };
    Cell MakeCell(const TBitmap* image, const TBitmap* mask, bool keyed, TColor key) const;
    std::vector<Cell> images_;
};
