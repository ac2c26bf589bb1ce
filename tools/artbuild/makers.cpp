// Makers: pictures that are easier to describe than to draw pixel by pixel.
// A sheet line "make NAME ARGS..." runs one of them. Colours are palette keys.
//
//   make title FILE GRADIENT EDGE SLAB DEPTH
//       Big lettering from a mask in FILE: '#' is letter body, palette keys
//       are drawn as they are, '.' is empty. The body is filled with the
//       GRADIENT keys from its top row to its bottom row, the top edge of
//       every stroke catching the light in the first key; the whole shape
//       stands on a slab DEPTH pixels thick in SLAB and is ringed in EDGE.
//   make button W H LIP EDGE FACE LIGHT SHADE TRIM
//       A W x H plate with cut corners: EDGE outline, FACE front lit from
//       the top left in LIGHT, a bottom lip LIP pixels high in SHADE, and a
//       TRIM line just inside the outline.
//   make label BOXW BOXH DX DY FILL EDGE TEXT...
//       TEXT in bold glyphs, FILL ringed with EDGE, padded so that when the
//       label is drawn at (DX, DY) from the corner of a BOXW x BOXH box its
//       capitals sit in the middle of the box.
#include <algorithm>

#include "artbuild.h"

namespace vh {

namespace {

bool readNumber(const std::string& s, int lo, int hi, int& out) {
    if (s.empty() || s.size() > 4 || s.find_first_not_of("0123456789") != std::string::npos) return false;
    out = std::stoi(s);
    return out >= lo && out <= hi;
}

bool readColour(const ArtContext& ctx, const std::string& s, int& out, std::string& err) {
    out = s.size() == 1 ? artPaletteIndex(ctx.palette, s[0]) : -2;
    if (out < 0) {
        err = "\"" + s + "\" is not a palette key";
        return false;
    }
    return true;
}

int at(const ArtPicture& p, int x, int y) {
    if (x < 0 || y < 0 || x >= p.w || y >= p.h) return -1;
    return p.px[size_t(y * p.w + x)];
}

// Rings every non-empty pixel with colour, growing the picture by one pixel
// on each side; diagonal neighbours count, which keeps corners solid.
ArtPicture outline(const ArtPicture& in, int colour) {
    ArtPicture out;
    out.w = in.w + 2;
    out.h = in.h + 2;
    out.px.assign(size_t(out.w * out.h), -1);
    for (int y = 0; y < out.h; ++y) {
        for (int x = 0; x < out.w; ++x) {
            int v = at(in, x - 1, y - 1);
            if (v >= 0) {
                out.px[size_t(y * out.w + x)] = v;
                continue;
            }
            for (int dy = -1; dy <= 1 && out.px[size_t(y * out.w + x)] < 0; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    if (at(in, x - 1 + dx, y - 1 + dy) >= 0) {
                        out.px[size_t(y * out.w + x)] = colour;
                        break;
                    }
                }
            }
        }
    }
    return out;
}

bool makeTitle(const std::vector<std::string>& a, ArtContext& ctx, ArtPicture& out, std::string& err) {
    int edge, slab, depth;
    if (a.size() != 6 || !readNumber(a[5], 0, 8, depth)) {
        err = "expected \"make title FILE GRADIENT EDGE SLAB DEPTH\"";
        return false;
    }
    if (!readColour(ctx, a[3], edge, err) || !readColour(ctx, a[4], slab, err)) return false;
    std::vector<int> gradient;
    for (char c : a[2]) {
        int g = artPaletteIndex(ctx.palette, c);
        if (g < 0) {
            err = std::string("'") + c + "' in the gradient is not a palette key";
            return false;
        }
        gradient.push_back(g);
    }
    if (gradient.empty()) {
        err = "empty gradient";
        return false;
    }
    std::string text;
    if (!artReadFile(ctx.root + "/" + a[1], text)) {
        err = a[1] + " cannot be read";
        return false;
    }
    // The mask: rows of equal width, comment lines start with ';'.
    std::vector<std::string> rows;
    std::string line;
    for (size_t i = 0; i <= text.size(); ++i) {
        char c = i < text.size() ? text[i] : '\n';
        if (c == '\r') continue;
        if (c != '\n') {
            line += c;
            continue;
        }
        if (!line.empty() && line[0] != ';') rows.push_back(line);
        line.clear();
    }
    if (rows.empty()) {
        err = a[1] + " has no rows";
        return false;
    }
    ArtPicture body;  // 1 letter body, palette index + 2 for drawn pixels
    body.w = int(rows[0].size());
    body.h = int(rows.size());
    body.px.assign(size_t(body.w * body.h), -1);
    int top = body.h, bottom = -1;
    for (int y = 0; y < body.h; ++y) {
        if (int(rows[size_t(y)].size()) != body.w) {
            err = a[1] + ": row " + std::to_string(y + 1) + " is not as wide as the first";
            return false;
        }
        for (int x = 0; x < body.w; ++x) {
            char c = rows[size_t(y)][size_t(x)];
            int v = c == '#' ? -3 : artPaletteIndex(ctx.palette, c);
            if (v == -2) {
                err = a[1] + ": unknown palette key '" + std::string(1, c) + "'";
                return false;
            }
            if (v == -3) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
            body.px[size_t(y * body.w + x)] = v;
        }
    }
    ArtPicture pic;
    pic.w = body.w;
    pic.h = body.h + depth;
    pic.px.assign(size_t(pic.w * pic.h), -1);
    int span = std::max(1, bottom - top + 1);
    for (int y = 0; y < body.h; ++y) {
        for (int x = 0; x < body.w; ++x) {
            int v = body.px[size_t(y * body.w + x)];
            if (v == -3) {
                bool lit = at(body, x, y - 1) != -3;
                v = lit ? gradient[0] : gradient[size_t((y - top) * int(gradient.size()) / span)];
            }
            if (v >= 0) pic.px[size_t(y * pic.w + x)] = v;
        }
    }
    // The slab: everything drawn casts straight down, behind what is drawn.
    for (int y = body.h - 1; y >= 0; --y) {
        for (int x = 0; x < body.w; ++x) {
            if (body.px[size_t(y * body.w + x)] == -1) continue;
            for (int d = 1; d <= depth; ++d) {
                if (y + d < body.h && body.px[size_t((y + d) * body.w + x)] != -1) break;
                pic.px[size_t((y + d) * pic.w + x)] = slab;
            }
        }
    }
    out = outline(pic, edge);
    return true;
}

bool makeButton(const std::vector<std::string>& a, ArtContext& ctx, ArtPicture& out, std::string& err) {
    int w, h, lip, edge, face, light, shade, trim;
    if (a.size() != 9 || !readNumber(a[1], 8, 512, w) || !readNumber(a[2], 8, 128, h) ||
        !readNumber(a[3], 0, h - 6, lip)) {
        err = "expected \"make button W H LIP EDGE FACE LIGHT SHADE TRIM\" (W, H at least 8, LIP at most H - 6)";
        return false;
    }
    if (!readColour(ctx, a[4], edge, err) || !readColour(ctx, a[5], face, err) ||
        !readColour(ctx, a[6], light, err) || !readColour(ctx, a[7], shade, err) ||
        !readColour(ctx, a[8], trim, err))
        return false;
    out.w = w;
    out.h = h;
    out.px.assign(size_t(w * h), -1);
    int faceBottom = h - 2 - lip;  // last row of the front
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            bool border = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            bool corner = (x == 0 || x == w - 1) && (y == 0 || y == h - 1);
            bool inner = (x == 1 || x == w - 2) && (y == 1 || y == h - 2);
            int v;
            if (corner) v = -1;
            else if (border || inner) v = edge;
            else if (y > faceBottom) v = shade;
            else if (x == 2 || x == w - 3 || y == 2 || y == faceBottom - 1) v = trim;
            else if (y == 1 || x == 1) v = light;
            else if (y == faceBottom || x == w - 2) v = shade;
            else v = face;
            out.px[size_t(y * w + x)] = v;
        }
    }
    return true;
}

bool makeLabel(const std::vector<std::string>& a, ArtContext& ctx, ArtPicture& out, std::string& err) {
    int boxW, boxH, dx, dy, fill, edge;
    if (a.size() < 8 || !readNumber(a[1], 1, 512, boxW) || !readNumber(a[2], 1, 512, boxH) ||
        !readNumber(a[3], 0, 512, dx) || !readNumber(a[4], 0, 512, dy)) {
        err = "expected \"make label BOXW BOXH DX DY FILL EDGE TEXT...\"";
        return false;
    }
    if (!readColour(ctx, a[5], fill, err) || !readColour(ctx, a[6], edge, err)) return false;
    std::string text = a[7];
    for (size_t i = 8; i < a.size(); ++i) text += " " + a[i];
    // Bold: every ink pixel doubled to the right, so glyphs sit two apart.
    ArtPicture mask = artTextMask(ctx.glyphs, text, 2, 5);
    ArtPicture ink;
    ink.w = mask.w + 1;
    ink.h = mask.h;
    ink.px.assign(size_t(ink.w * ink.h), -1);
    int inkBottom = 0;
    for (int y = 0; y < ink.h; ++y) {
        for (int x = 0; x < ink.w; ++x) {
            if (at(mask, x, y) > 0 || at(mask, x - 1, y) > 0) ink.px[size_t(y * ink.w + x)] = fill;
        }
    }
    // Descenders hang below; the capitals are what the eye centres.
    const ArtPicture& cap = ctx.glyphs.mask['H'];
    for (int y = 0; y < cap.h; ++y) {
        for (int x = 0; x < cap.w; ++x) {
            if (cap.px[size_t(y * cap.w + x)]) inkBottom = y;
        }
    }
    int capH = inkBottom + 1;
    ArtPicture ringed = outline(ink, edge);
    int padX = (boxW - ringed.w) / 2 - dx;
    int padY = (boxH - capH) / 2 - 1 - dy;  // the ring adds one row above the capitals
    if (padX < 0 || padY < 0) {
        err = "\"" + text + "\" does not fit centred in its box from (" + a[3] + ", " + a[4] + ")";
        return false;
    }
    out.w = padX + ringed.w;
    out.h = padY + ringed.h;
    out.px.assign(size_t(out.w * out.h), -1);
    artBlit(out, ringed, padX, padY);
    return true;
}

}  // namespace

bool artMake(const std::vector<std::string>& args, ArtContext& ctx, ArtPicture& out, std::string& err) {
    if (args.empty()) {
        err = "make what?";
        return false;
    }
    if (args[0] == "title") return makeTitle(args, ctx, out, err);
    if (args[0] == "button") return makeButton(args, ctx, out, err);
    if (args[0] == "label") return makeLabel(args, ctx, out, err);
    err = "unknown maker \"" + args[0] + "\" (title, button or label)";
    return false;
}

}  // namespace vh
