/*
 * Turns a Content into files by making one job per data file, atlas and picture and letting a pool
 * of threads work through them. An atlas job packs its frames, draws them on one Cairo surface and
 * writes a texture with a matching plist; a picture job draws on a surface of its own, and both
 * save through savePicture(). Draw and byte callbacks run on worker threads at the same time, so
 * they must not change shared state without locking. The manifest and the contact sheet read the
 * same Content on the calling thread, without the pool.
 */
#include "tools/assetgen/src/Writer.h"

#include <jpeglib.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include "tools/assetgen/src/Canvas.h"
#include "tools/assetgen/src/Packer.h"

namespace assetgen {

namespace fs = std::filesystem;

// Replaces any existing file. A folder that already exists is not an error, so jobs writing into
// the same folder can each make this call.
bool saveBytes(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

namespace {

bool saveJpeg(cairo_surface_t* s, const fs::path& file) {
    // Cairo may hold back drawing, so the surface must be flushed before its pixels are read
    // directly.
    cairo_surface_flush(s);
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) return false;
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, f);
    cinfo.image_width = static_cast<JDIMENSION>(w);
    cinfo.image_height = static_cast<JDIMENSION>(h);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so this has to follow the in_color_space
    // assignment and precede the quality setting.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 88, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> row(static_cast<size_t>(w) * 3);
    // jpeg_write_scanlines() advances next_scanline, which is what ends this loop.
    while (cinfo.next_scanline < cinfo.image_height) {
        // Rows are stride bytes apart, which can be more than w * 4 because of padding.
        const uint32_t* px = reinterpret_cast<const uint32_t*>(data + cinfo.next_scanline * stride);
        for (int x = 0; x < w; ++x) {
            // Alpha is dropped without undoing the premultiplication, so a half-transparent white
            // pixel, 0x80808080, would come out as mid grey.
            uint32_t p = px[x];  // premultiplied ARGB; skies are opaque
            row[x * 3 + 0] = static_cast<unsigned char>((p >> 16) & 0xff);
            row[x * 3 + 1] = static_cast<unsigned char>((p >> 8) & 0xff);
            row[x * 3 + 2] = static_cast<unsigned char>(p & 0xff);
        }
        JSAMPROW rp = row.data();
        jpeg_write_scanlines(&cinfo, &rp, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // Buffered data may reach the disk only on closing, so a failed close counts as a failed
    // write.
    return std::fclose(f) == 0;
}

// Returns a surface that the caller must destroy. It starts fully transparent and stays so when
// draw is empty.
cairo_surface_t* render(int w, int h, const DrawFn& draw) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(s);
    if (draw) draw(cr, w, h);
    cairo_destroy(cr);
    return s;
}

std::string plistHeader() {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n";
}

// Escapes text placed between tags; quotes are left as they are, so the result does not suit
// attribute values. Each input character is looked at once, so the ampersands it adds are not
// escaped again.
std::string xmlEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}

// Packs, draws and saves one atlas; on failure it returns false and puts the reason in error.
// rects runs parallel to a.frames, and the same index links a frame to its place throughout.
bool writeAtlas(const AtlasSpec& a, const fs::path& root, std::string& error) {
    std::vector<PackRect> rects;
    for (const auto& f : a.frames) rects.push_back({f.w, f.h});
    int w = a.w, h = a.h;
    bool ok = a.fixedSize ? packRects(rects, w, h) : packAuto(rects, w, h);
    if (!ok) {
        std::ostringstream m;
        m << "atlas " << a.plist << " (" << w << "x" << h << ") cannot hold:";
        // A negative x marks a frame that found no place, so the message names just those frames.
        for (size_t i = 0; i < rects.size(); ++i)
            if (rects[i].x < 0) m << " " << a.frames[i].name;
        error = m.str();
        return false;
    }
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(s);
    std::ostringstream plist;
    plist << plistHeader() << "<dict>\n  <key>frames</key>\n  <dict>\n";
    // Frames are listed by name so the plist does not depend on registration order.
    std::vector<size_t> order(a.frames.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](size_t x, size_t y) { return a.frames[x].name < a.frames[y].name; });
    for (size_t i = 0; i < a.frames.size(); ++i) {
        const FrameSpec& f = a.frames[i];
        // The clip keeps a frame from painting over its neighbours. It is given in atlas
        // coordinates, so it must come before the translate, after which the frame draws from its
        // own origin. Restoring undoes both, or the offsets would add up from frame to frame.
        cairo_save(cr);
        cairo_rectangle(cr, rects[i].x, rects[i].y, f.w, f.h);
        cairo_clip(cr);
        cairo_translate(cr, rects[i].x, rects[i].y);
        if (f.draw) f.draw(cr, f.w, f.h);
        cairo_restore(cr);
    }
    for (size_t i : order) {
        const FrameSpec& f = a.frames[i];
        // A 64x32 frame placed at 10,20 is written as {{10,20},{64,32}}. Frames are neither
        // trimmed nor rotated, hence the zero offset and a sourceSize equal to the frame size.
        plist << "    <key>" << xmlEscape(f.name) << "</key>\n    <dict>\n"
              << "      <key>frame</key><string>{{" << rects[i].x << "," << rects[i].y << "},{"
              << f.w << "," << f.h << "}}</string>\n"
              << "      <key>offset</key><string>{0,0}</string>\n"
              << "      <key>rotated</key><false/>\n"
              << "      <key>sourceSize</key><string>{" << f.w << "," << f.h << "}</string>\n"
              << "    </dict>\n";
    }
    // Only the file name is stored, without its folders.
    std::string tex = fs::path(a.texture()).filename().string();
    plist << "  </dict>\n  <key>metadata</key>\n  <dict>\n"
          << "    <key>textureFileName</key><string>" << xmlEscape(tex) << "</string>\n"
          << "    <key>size</key><string>{" << w << "," << h << "}</string>\n"
          << "  </dict>\n</dict>\n</plist>\n";
    cairo_destroy(cr);
    // The plist is written only if the texture was saved. The surface is released on either
    // outcome.
    bool wrote = savePicture(s, root / a.texture()) && saveBytes(root / a.plist, plist.str());
    cairo_surface_destroy(s);
    if (!wrote) error = "cannot write " + a.plist;
    return wrote;
}

}  // namespace

bool savePicture(cairo_surface_t* surface, const fs::path& file) {
    fs::create_directories(file.parent_path());
    // The comparison is exact, so ".JPG" or ".jpeg" would produce PNG data.
    if (file.extension() == ".jpg") return saveJpeg(surface, file);
    return cairo_surface_write_to_png(surface, file.c_str()) == CAIRO_STATUS_SUCCESS;
}

// Failed jobs do not stop the others; all messages are gathered and printed at the end. The jobs
// hold references to content and root, which is why every thread is joined before returning.
bool writeContent(const Content& content, const fs::path& root, int threads) {
    // Each job returns "" or an error. Data files (the sounds are the slowest) go first so the
    // pool finishes together.
    std::vector<std::function<std::string()>> jobs;
    for (const auto& d : content.dataFiles())
        jobs.push_back([&d, &root] {
            return saveBytes(root / d.path, d.bytes()) ? std::string() : "cannot write " + d.path;
        });
    for (const auto& a : content.atlases())
        jobs.push_back([&a, &root] {
            std::string err;
            return writeAtlas(a, root, err) ? std::string() : err;
        });
    for (const auto& p : content.pictures())
        jobs.push_back([&p, &root] {
            cairo_surface_t* s = render(p.w, p.h, p.draw);
            bool ok = savePicture(s, root / p.path);
            cairo_surface_destroy(s);
            return ok ? std::string() : "cannot write " + p.path;
        });
    std::atomic<size_t> next{0};
    std::mutex m;
    std::vector<std::string> errors;
    auto worker = [&] {
        // The atomic increment gives each index to exactly one worker, and a worker quits when its
        // index passes the end. jobs is not modified once the threads start, so only errors needs
        // the lock.
        for (size_t i = next++; i < jobs.size(); i = next++) {
            std::string e = jobs[i]();
            if (!e.empty()) {
                std::lock_guard<std::mutex> lock(m);
                errors.push_back(e);
            }
        }
    };
    std::vector<std::thread> pool;
    // A thread count of zero or less still starts one worker.
    for (int t = 0; t < std::max(1, threads); ++t) pool.emplace_back(worker);
    for (auto& t : pool) t.join();
    // Jobs finish in varying order, so sorting keeps the printed messages in a stable order.
    std::sort(errors.begin(), errors.end());
    for (const auto& e : errors) std::fprintf(stderr, "assetgen: %s\n", e.c_str());
    return errors.empty();
}

// Reads names and sizes only and calls no draw or byte callback. An atlas of free size is listed
// with "-", as its dimensions are known only after packing.
std::string manifestText(const Content& content) {
    std::vector<std::string> lines;
    for (const auto& a : content.atlases()) {
        std::ostringstream l;
        l << "atlas " << a.plist << " " << a.texture() << " ";
        if (a.fixedSize)
            l << a.w << "x" << a.h;
        else
            l << "-";
        lines.push_back(l.str());
        for (const auto& f : a.frames) {
            std::ostringstream fl;
            fl << "frame " << a.plist << " " << f.name << " " << f.w << "x" << f.h;
            lines.push_back(fl.str());
        }
    }
    for (const auto& p : content.pictures()) {
        std::ostringstream l;
        l << "picture " << p.path << " " << p.w << "x" << p.h;
        lines.push_back(l.str());
    }
    for (const auto& d : content.dataFiles()) lines.push_back(d.kind + " " + d.path);
    // Sorting makes the text independent of the order in which things were registered.
    std::sort(lines.begin(), lines.end());
    std::string out =
        "# Every file and sprite frame the game names, as the generator writes them.\n"
        "# atlas   <plist> <texture> <WxH or - when the size is free>\n"
        "# frame   <plist> <frame name> <WxH>   (frame names contain no spaces except 'tr_12 "
        "-1.png')\n"
        "# picture <path> <WxH>\n"
        "# <kind>  <path>   kinds: armature, data, font, particle, sound\n"
        "# Regenerate with: assetgen --write-manifest tools/assetgen/manifest.txt\n";
    for (const auto& l : lines) out += l + "\n";
    return out;
}

bool writeContactSheet(const Content& content, const fs::path& file, bool posesOnly) {
    struct Item {
        std::string label;
        int w, h;
        // Points at the callback stored in content, so content must outlive the items.
        const DrawFn* draw;
    };
    std::vector<Item> items;
    if (!posesOnly) {
        for (const auto& a : content.atlases())
            for (const auto& f : a.frames) items.push_back({f.name, f.w, f.h, &f.draw});
        for (const auto& p : content.pictures()) items.push_back({p.path, p.w, p.h, &p.draw});
    }
    for (const auto& p : content.previews()) items.push_back({p.path, p.w, p.h, &p.draw});
    const int cell = 128, cols = posesOnly ? 12 : 24, label = 14;
    // Rounds up so that a partly filled last row gets space: 25 items in 24 columns need 2 rows.
    int rows = static_cast<int>((items.size() + cols - 1) / cols);
    cairo_surface_t* s =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, cols * cell, rows * (cell + label));
    cairo_t* cr = cairo_create(s);
    for (size_t i = 0; i < items.size(); ++i) {
        int cx = static_cast<int>(i % cols) * cell,
            cy = static_cast<int>(i / cols) * (cell + label);
        // Alternates two shades like a chessboard, so adjoining cells can be told apart.
        bool dark = ((i % cols) + (i / cols)) % 2 == 0;
        cairo_set_source_rgb(cr, dark ? 0.55 : 0.62, dark ? 0.6 : 0.67, dark ? 0.66 : 0.72);
        cairo_rectangle(cr, cx, cy, cell, cell + label);
        cairo_fill(cr);
        const Item& it = items[i];
        // Shrinks to fit with a 2 pixel margin on each side but never enlarges. A 248x124 item
        // gets k = 0.5, becomes 124x62 and is centred at offset 2,33 in its cell.
        double k = std::min(1.0, std::min((cell - 4.0) / it.w, (cell - 4.0) / it.h));
        cairo_save(cr);
        cairo_translate(cr, cx + (cell - it.w * k) / 2, cy + (cell - it.h * k) / 2);
        cairo_scale(cr, k, k);
        // Set after scaling, so the clip is in the item's own units and stops it from spilling
        // into other cells.
        cairo_rectangle(cr, 0, 0, it.w, it.h);
        cairo_clip(cr);
        if (*it.draw) (*it.draw)(cr, it.w, it.h);
        cairo_restore(cr);
        // Drawn after the restore, so the label is neither scaled nor clipped with the item; it is
        // placed in the strip below the cell.
        drawText(cr, it.label, cx + cell / 2.0, cy + cell + label / 2.0, 10, Rgb::hex(0xffffff),
                 Rgb::hex(0), 0, cell - 2, false);
    }
    cairo_destroy(cr);
    bool ok = savePicture(s, file);
    cairo_surface_destroy(s);
    return ok;
}

}  // namespace assetgen
