// Tile sets: fixed grids of 16 x 16 tiles, 16 to a row unless they say
// otherwise, that the map's layers index into. A source under
// art/tilesets/ reads:
//
//   image assets/images/NAME.bmp     where the picture goes (required)
//   tsx assets/regions/NAME.tsx NAME the editor's tile set file and its name
//   columns N                        N tiles to a row (16 when not given), as
//                                    the game reads the picture
//   rows N                           at least N rows of tiles (room to grow)
//   notypes                          no tile names in the .tsx (see below)
//
// then one block per tile, in order:
//
//   tile NAME [WxH] [@INDEX]
//
// A block of W x H tiles (1x1 unless given) is placed at the first free spot
// after the previous block, in reading order, where all of it fits; @INDEX
// makes the build fail unless its top-left tile lands on that index, for
// tiles whose number the game or a map counts on. The picture starts empty
// and is built up by these lines, each drawing over the result so far:
//
//   use NAME        an earlier tile, repeated over the block; NAME/K is
//                   the K-th tile of a larger block
//   make MAKER ...  one of the makers below
//   grid rows       palette keys; '.' keeps what is below, '_' clears it
//   mirror x|y      flips what is drawn so far
//
// Makers (colours are palette keys, '-' for none; SEEDs fix the pattern so
// every build gives the same bytes):
//
//   noise SEED BASE DOTS...     fills with BASE, then scatters each of DOTS,
//                               "K:N" (N dots of K per tile), "K:N:hL" or
//                               "K:N:vL" (runs L long, across or down)
//   blend SEED CORNERS IN OUT RIM BANK
//                               a terrain edge: CORNERS is four 0/1 for the
//                               top-left, top-right, bottom-left and
//                               bottom-right corners (1 = IN); pixels take
//                               tile IN or OUT by a wavy border through the
//                               corners, RIM lines the IN side of it, BANK
//                               the OUT side
//   ball SEED CX CY R EDGE SHADE BODY LIGHT
//                               a lumpy ball lit from the top left, ringed in
//                               EDGE (foliage, bushes, boulders)
//   hatch K STEP                diagonal stripes STEP apart over what is there
//   frame K                     a one-pixel border round the block
//   rect K X Y W H              a filled rectangle
//   rows K STEP [FIRST]         a line across every STEP rows from FIRST
//   cols K STEP [FIRST]         a line down every STEP columns from FIRST
//   shingles SEED K STEP        rows of roof shingles: lines every STEP rows
//                               with staggered joints between them
//
// The .tsx names each tile after its block ("NAME", or "NAME/K" counting
// the tiles of a larger block in reading order) so a modder sees what a tile
// is meant for. The objects' tile set says notypes: an object placed from a
// typed tile would take the tile's name as its type without saving it.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>

#include "artbuild.h"

namespace vh {

namespace {

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::string line;
    for (char c : text) {
        if (c == '\n') {
            out.push_back(line);
            line.clear();
        } else if (c != '\r') {
            line += c;
        }
    }
    if (!line.empty()) out.push_back(line);
    return out;
}

std::vector<std::string> words(const std::string& s) {
    std::vector<std::string> w;
    std::istringstream in(s);
    std::string x;
    while (in >> x) w.push_back(x);
    return w;
}

bool number(const std::string& s, int lo, int hi, int& out) {
    if (s.empty() || s.size() > 5 || s.find_first_not_of("0123456789") != std::string::npos) return false;
    out = std::stoi(s);
    return out >= lo && out <= hi;
}

// A palette index, or -1 for '-' where that is allowed.
bool colour(const ArtContext& ctx, const std::string& s, bool noneOk, int& out, std::string& err) {
    if (noneOk && s == "-") {
        out = -1;
        return true;
    }
    out = s.size() == 1 ? artPaletteIndex(ctx.palette, s[0]) : -2;
    if (out < 0) {
        err = "\"" + s + "\" is not a palette key";
        return false;
    }
    return true;
}

// The same bits on every machine: a small integer hash, no library random.
uint32_t hash(uint32_t seed, uint32_t i) {
    uint32_t x = seed * 0x9e3779b9u ^ (i + 0x7f4a7c15u) * 0x85ebca6bu;
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

int& px(ArtPicture& p, int x, int y) {
    return p.px[size_t(y * p.w + x)];
}

void put(ArtPicture& p, int x, int y, int v) {
    if (x >= 0 && y >= 0 && x < p.w && y < p.h && v >= 0) px(p, x, y) = v;
}

const ArtTile* findTile(const std::vector<ArtTile>& tiles, const std::string& name) {
    for (const ArtTile& t : tiles) {
        if (t.name == name) return &t;
    }
    return nullptr;
}

bool makeNoise(const std::vector<std::string>& a, const ArtContext& ctx, ArtPicture& p, std::string& err) {
    int seed, base;
    if (a.size() < 3 || !number(a[1], 0, 99999, seed)) {
        err = "expected \"make noise SEED BASE K:N[:hL|:vL]...\"";
        return false;
    }
    if (!colour(ctx, a[2], true, base, err)) return false;
    if (base >= 0) std::fill(p.px.begin(), p.px.end(), base);
    int tiles = (p.w / 16) * (p.h / 16);
    uint32_t draw = 0;
    for (size_t i = 3; i < a.size(); ++i) {
        std::vector<std::string> part;
        std::stringstream ss(a[i]);
        std::string x;
        while (std::getline(ss, x, ':')) part.push_back(x);
        int k, n, len = 1;
        bool down = false;
        bool ok = (part.size() == 2 || part.size() == 3) && number(part[1], 0, 256, n);
        if (ok && part.size() == 3) {
            ok = part[2].size() >= 2 && (part[2][0] == 'h' || part[2][0] == 'v') &&
                 number(part[2].substr(1), 1, 16, len);
            down = ok && part[2][0] == 'v';
        }
        if (!ok) {
            err = "\"" + a[i] + "\" is not K:N, K:N:hL or K:N:vL";
            return false;
        }
        if (!colour(ctx, part[0], false, k, err)) return false;
        for (int j = 0; j < n * tiles; ++j) {
            uint32_t h = hash(uint32_t(seed), draw++);
            int x0 = int(h % uint32_t(p.w)), y0 = int((h >> 12) % uint32_t(p.h));
            for (int s = 0; s < len; ++s) put(p, down ? x0 : x0 + s, down ? y0 + s : y0, k);
        }
    }
    return true;
}

bool makeBlend(const std::vector<std::string>& a, const ArtContext& ctx, const std::vector<ArtTile>& tiles,
               ArtPicture& p, std::string& err) {
    int seed, rim, bank;
    if (a.size() != 7 || !number(a[1], 0, 99999, seed) || a[2].size() != 4 ||
        a[2].find_first_not_of("01") != std::string::npos) {
        err = "expected \"make blend SEED CORNERS IN OUT RIM BANK\" with CORNERS four of 0 and 1";
        return false;
    }
    const ArtTile* in = findTile(tiles, a[3]);
    const ArtTile* out = findTile(tiles, a[4]);
    if (!in || !out) {
        err = "no earlier tile named " + (in ? a[4] : a[3]);
        return false;
    }
    if (!colour(ctx, a[5], true, rim, err) || !colour(ctx, a[6], true, bank, err)) return false;
    double c[4];
    for (int i = 0; i < 4; ++i) c[i] = a[2][size_t(i)] == '1' ? 1.0 : 0.0;
    // Wavy border: a smooth wobble along both axes, the same for every
    // tile of one seed, so neighbouring edge tiles meet without a step.
    double phase = double(hash(uint32_t(seed), 0) % 628) / 100.0;
    std::vector<int> inside(p.px.size());
    for (int y = 0; y < p.h; ++y) {
        for (int x = 0; x < p.w; ++x) {
            double u = (x + 0.5) / p.w, v = (y + 0.5) / p.h;
            double f = c[0] * (1 - u) * (1 - v) + c[1] * u * (1 - v) + c[2] * (1 - u) * v + c[3] * u * v;
            double wob = 0.07 * std::sin(x * 0.9 + phase) + 0.07 * std::sin(y * 0.9 + phase * 1.7);
            inside[size_t(y * p.w + x)] = f + wob > 0.5;
        }
    }
    auto at = [&](const ArtTile* t, int x, int y) {
        return t->pic.px[size_t((y % t->pic.h) * t->pic.w + x % t->pic.w)];
    };
    for (int y = 0; y < p.h; ++y) {
        for (int x = 0; x < p.w; ++x) {
            bool me = inside[size_t(y * p.w + x)];
            bool edge = false;
            const int d[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
            for (const auto& o : d) {
                int nx = x + o[0], ny = y + o[1];
                if (nx < 0 || ny < 0 || nx >= p.w || ny >= p.h) continue;
                if (bool(inside[size_t(ny * p.w + nx)]) != me) edge = true;
            }
            int v = me ? at(in, x, y) : at(out, x, y);
            if (edge && me && rim >= 0) v = rim;
            if (edge && !me && bank >= 0) v = bank;
            px(p, x, y) = v;
        }
    }
    return true;
}

bool makeBall(const std::vector<std::string>& a, const ArtContext& ctx, ArtPicture& p, std::string& err) {
    int seed, cx, cy, r, edge, shade, body, light;
    if (a.size() != 9 || !number(a[1], 0, 99999, seed) || !number(a[2], 0, 512, cx) || !number(a[3], 0, 512, cy) ||
        !number(a[4], 1, 128, r)) {
        err = "expected \"make ball SEED CX CY R EDGE SHADE BODY LIGHT\"";
        return false;
    }
    if (!colour(ctx, a[5], false, edge, err) || !colour(ctx, a[6], false, shade, err) ||
        !colour(ctx, a[7], false, body, err) || !colour(ctx, a[8], false, light, err))
        return false;
    // Lumps: the radius swells and shrinks round the rim.
    double ph1 = double(hash(uint32_t(seed), 1) % 628) / 100.0;
    double ph2 = double(hash(uint32_t(seed), 2) % 628) / 100.0;
    auto radius = [&](double ang) {
        return r * (1.0 + 0.08 * std::sin(5 * ang + ph1) + 0.05 * std::sin(8 * ang + ph2));
    };
    for (int y = cy - 2 * r; y <= cy + 2 * r; ++y) {
        for (int x = cx - 2 * r; x <= cx + 2 * r; ++x) {
            double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            double d = std::sqrt(dx * dx + dy * dy);
            double rr = radius(std::atan2(dy, dx));
            if (d > rr + 1.0) continue;
            if (d > rr) {
                put(p, x, y, edge);
                continue;
            }
            // Light from the top left; a little grain so big balls read as leaves.
            double lit = (-dx - dy) / (1.414 * rr) +
                         double(int(hash(uint32_t(seed), uint32_t((y + 600) * 1024 + x + 600)) % 100) - 50) / 160.0;
            put(p, x, y, lit > 0.45 ? light : lit < -0.35 ? shade : body);
        }
    }
    return true;
}

bool makeLines(const std::vector<std::string>& a, const ArtContext& ctx, ArtPicture& p, bool across, std::string& err) {
    int k, step, first = 0;
    if (a.size() < 3 || a.size() > 4 || !number(a[2], 1, 512, step) ||
        (a.size() == 4 && !number(a[3], 0, 512, first))) {
        err = std::string("expected \"make ") + a[0] + " K STEP [FIRST]\"";
        return false;
    }
    if (!colour(ctx, a[1], false, k, err)) return false;
    for (int i = first; i < (across ? p.h : p.w); i += step) {
        for (int j = 0; j < (across ? p.w : p.h); ++j) put(p, across ? j : i, across ? i : j, k);
    }
    return true;
}

bool makeShingles(const std::vector<std::string>& a, const ArtContext& ctx, ArtPicture& p, std::string& err) {
    int seed, k, step;
    if (a.size() != 4 || !number(a[1], 0, 99999, seed) || !number(a[3], 2, 64, step)) {
        err = "expected \"make shingles SEED K STEP\"";
        return false;
    }
    if (!colour(ctx, a[2], false, k, err)) return false;
    for (int y = step - 1; y < p.h; y += step) {
        for (int x = 0; x < p.w; ++x) put(p, x, y, k);
    }
    for (int row = 0; row * step < p.h; ++row) {
        int width = 4 + int(hash(uint32_t(seed), uint32_t(row)) % 2);
        for (int x = (row % 2) * width / 2; x < p.w; x += width) {
            for (int y = row * step; y < row * step + step - 2; ++y) put(p, x, y, k);
        }
    }
    return true;
}

bool tileMake(const std::vector<std::string>& a, const ArtContext& ctx, const std::vector<ArtTile>& tiles,
              ArtPicture& p, std::string& err) {
    const std::string& m = a.empty() ? std::string() : a[0];
    if (m == "noise") return makeNoise(a, ctx, p, err);
    if (m == "blend") return makeBlend(a, ctx, tiles, p, err);
    if (m == "ball") return makeBall(a, ctx, p, err);
    if (m == "rows") return makeLines(a, ctx, p, true, err);
    if (m == "cols") return makeLines(a, ctx, p, false, err);
    if (m == "shingles") return makeShingles(a, ctx, p, err);
    int k, step, x0, y0, w, h;
    if (m == "hatch") {
        if (a.size() != 3 || !number(a[2], 2, 64, step)) {
            err = "expected \"make hatch K STEP\"";
            return false;
        }
        if (!colour(ctx, a[1], false, k, err)) return false;
        for (int y = 0; y < p.h; ++y) {
            for (int x = 0; x < p.w; ++x) {
                if ((x + y) % step == 0) px(p, x, y) = k;
            }
        }
        return true;
    }
    if (m == "frame") {
        if (a.size() != 2) {
            err = "expected \"make frame K\"";
            return false;
        }
        if (!colour(ctx, a[1], false, k, err)) return false;
        for (int y = 0; y < p.h; ++y) {
            for (int x = 0; x < p.w; ++x) {
                if (x == 0 || y == 0 || x == p.w - 1 || y == p.h - 1) px(p, x, y) = k;
            }
        }
        return true;
    }
    if (m == "rect") {
        if (a.size() != 6 || !number(a[2], 0, 512, x0) || !number(a[3], 0, 512, y0) || !number(a[4], 1, 512, w) ||
            !number(a[5], 1, 512, h)) {
            err = "expected \"make rect K X Y W H\"";
            return false;
        }
        if (!colour(ctx, a[1], false, k, err)) return false;
        for (int y = y0; y < y0 + h; ++y) {
            for (int x = x0; x < x0 + w; ++x) put(p, x, y, k);
        }
        return true;
    }
    err = "unknown tile maker \"" + m + "\" (noise, blend, ball, hatch, frame, rect, rows, cols or shingles)";
    return false;
}

}  // namespace

bool artTilesetParse(const std::string& text, const std::string& file, ArtContext& ctx, ArtTileset& set,
                     std::string& err) {
    set = ArtTileset{};
    std::vector<std::string> ls = lines(text);
    std::vector<std::string> grid;
    int gridLine = 0;
    auto where = [&](int line) { return file + ":" + std::to_string(line) + ": "; };
    // Lays the grid rows read so far over the current tile.
    auto finishGrid = [&]() -> bool {
        if (grid.empty()) return true;
        ArtTile& t = set.tiles.back();
        if (int(grid.size()) != t.pic.h) {
            err = where(gridLine) + t.name + " needs " + std::to_string(t.pic.h) + " grid rows, not " +
                  std::to_string(grid.size());
            return false;
        }
        for (int y = 0; y < t.pic.h; ++y) {
            const std::string& r = grid[size_t(y)];
            if (int(r.size()) != t.pic.w) {
                err = where(gridLine + y) + "row is " + std::to_string(r.size()) + " wide, " + t.name + " " +
                      std::to_string(t.pic.w);
                return false;
            }
            for (int x = 0; x < t.pic.w; ++x) {
                char c = r[size_t(x)];
                if (c == '.') continue;
                int v = c == '_' ? -1 : artPaletteIndex(ctx.palette, c);
                if (v == -2) {
                    err = where(gridLine + y) + "unknown palette key '" + std::string(1, c) + "'";
                    return false;
                }
                px(t.pic, x, y) = v;
            }
        }
        grid.clear();
        return true;
    };
    for (size_t i = 0; i < ls.size(); ++i) {
        int lineNo = int(i) + 1;
        std::string line = ls[i];
        size_t end = line.find_last_not_of(" \t");
        line = end == std::string::npos ? std::string() : line.substr(0, end + 1);
        if (line.empty() || line[0] == ';') {
            if (!finishGrid()) return false;
            continue;
        }
        std::vector<std::string> w = words(line);
        if (w.size() == 1 && line.find(' ') == std::string::npos && w[0] != "notypes") {
            if (set.tiles.empty()) {
                err = where(lineNo) + "a grid row before the first tile line";
                return false;
            }
            if (grid.empty()) gridLine = lineNo;
            grid.push_back(line);
            continue;
        }
        if (!finishGrid()) return false;
        if (w[0] == "tile") {
            ArtTile t;
            t.line = lineNo;
            bool ok = w.size() >= 2 && w.size() <= 4 && w[1].size() <= 31 &&
                      w[1].find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-/") ==
                          std::string::npos;
            for (size_t j = 2; ok && j < w.size(); ++j) {
                size_t xAt = w[j].find('x');
                if (w[j][0] == '@') {
                    ok = number(w[j].substr(1), 0, 65535, t.want);
                } else if (xAt != std::string::npos) {
                    ok = number(w[j].substr(0, xAt), 1, 16, t.cols) && number(w[j].substr(xAt + 1), 1, 16, t.rows);
                } else {
                    ok = false;
                }
            }
            if (!ok) {
                err =
                    where(lineNo) +
                    "expected \"tile NAME [WxH] [@INDEX]\" with a name of at most 31 letters, digits, '_', '-' or '/'";
                return false;
            }
            t.name = w[1];
            if (findTile(set.tiles, t.name)) {
                err = where(lineNo) + "tile " + t.name + " is defined twice";
                return false;
            }
            t.pic.w = t.cols * 16;
            t.pic.h = t.rows * 16;
            t.pic.px.assign(size_t(t.pic.w * t.pic.h), -1);
            set.tiles.push_back(t);
            continue;
        }
        if (set.tiles.empty()) {
            if (w[0] == "image" && w.size() == 2) {
                set.image = w[1];
            } else if (w[0] == "tsx" && w.size() == 3) {
                set.tsx = w[1];
                set.tsxName = w[2];
            } else if (w[0] == "rows" && w.size() == 2 && number(w[1], 1, 256, set.minRows)) {
            } else if (w[0] == "columns" && w.size() == 2 && number(w[1], 1, kArtMaxTilesPerRow, set.columns)) {
            } else if (w[0] == "notypes" && w.size() == 1) {
                set.types = false;
            } else {
                err = where(lineNo) +
                      "expected \"image PATH\", \"tsx PATH NAME\", \"columns N\", \"rows N\", \"notypes\" or a tile";
                return false;
            }
            continue;
        }
        ArtTile& t = set.tiles.back();
        if (w[0] == "use" && w.size() == 2) {
            // A whole block, or one tile of it as "NAME/K" (K in reading order).
            const ArtTile* src = findTile(set.tiles, w[1]);
            int sx = 0, sy = 0, sw = src ? src->pic.w : 0, sh = src ? src->pic.h : 0;
            size_t slash = w[1].rfind('/');
            int k;
            if (!src && slash != std::string::npos && number(w[1].substr(slash + 1), 0, 255, k)) {
                src = findTile(set.tiles, w[1].substr(0, slash));
                if (src && k < src->cols * src->rows) {
                    sx = (k % src->cols) * 16;
                    sy = (k / src->cols) * 16;
                    sw = sh = 16;
                } else {
                    src = nullptr;
                }
            }
            if (!src || src == &t) {
                err = where(lineNo) + "no earlier tile named " + w[1];
                return false;
            }
            for (int y = 0; y < t.pic.h; ++y) {
                for (int x = 0; x < t.pic.w; ++x) {
                    px(t.pic, x, y) = src->pic.px[size_t((sy + y % sh) * src->pic.w + sx + x % sw)];
                }
            }
        } else if (w[0] == "make") {
            std::vector<std::string> args(w.begin() + 1, w.end());
            std::string makeErr;
            if (!tileMake(args, ctx, set.tiles, t.pic, makeErr)) {
                err = where(lineNo) + makeErr;
                return false;
            }
        } else if (w[0] == "mirror" && w.size() == 2 && (w[1] == "x" || w[1] == "y")) {
            ArtPicture m = t.pic;
            for (int y = 0; y < t.pic.h; ++y) {
                for (int x = 0; x < t.pic.w; ++x) {
                    px(t.pic, x, y) = w[1] == "x" ? px(m, m.w - 1 - x, y) : px(m, x, m.h - 1 - y);
                }
            }
        } else {
            err = where(lineNo) + "unknown line \"" + w[0] + "\" (tile, use, make, mirror or a grid row)";
            return false;
        }
    }
    if (!finishGrid()) return false;
    if (set.image.empty()) {
        err = file + ": no \"image PATH\" line";
        return false;
    }
    if (set.tiles.empty()) {
        err = file + ": no tiles";
        return false;
    }
    // Place the blocks: each at the first spot after the previous one where
    // all of it is free.
    const int perRow = set.columns;
    std::vector<bool> used;
    int cursor = 0;
    auto free = [&](int idx) { return size_t(idx) >= used.size() || !used[size_t(idx)]; };
    for (ArtTile& t : set.tiles) {
        int idx = cursor;
        for (;; ++idx) {
            if (t.cols > perRow) {
                err = where(t.line) + t.name + " is " + std::to_string(t.cols) + " tiles wide, more than the " +
                      std::to_string(perRow) + " of a row";
                return false;
            }
            if (idx % perRow + t.cols > perRow) continue;
            bool fits = true;
            for (int r = 0; r < t.rows && fits; ++r) {
                for (int c = 0; c < t.cols && fits; ++c) fits = free(idx + r * perRow + c);
            }
            if (fits) break;
        }
        if (t.want >= 0 && idx != t.want) {
            err = where(t.line) + t.name + " lands on tile " + std::to_string(idx) + ", not " + std::to_string(t.want);
            return false;
        }
        t.index = idx;
        for (int r = 0; r < t.rows; ++r) {
            for (int c = 0; c < t.cols; ++c) {
                size_t k = size_t(idx + r * perRow + c);
                if (k >= used.size()) used.resize(k + 1, false);
                used[k] = true;
            }
        }
        cursor = idx + t.cols;
    }
    int rows = int((used.size() + size_t(perRow) - 1) / size_t(perRow));
    set.tileRows = std::max(rows, set.minRows);
    return true;
}

ArtPicture artTilesetImage(const ArtTileset& set) {
    ArtPicture img;
    img.w = set.columns * 16;
    img.h = set.tileRows * 16;
    img.px.assign(size_t(img.w * img.h), -1);
    for (const ArtTile& t : set.tiles) {
        artBlit(img, t.pic, (t.index % set.columns) * 16, (t.index / set.columns) * 16);
    }
    return img;
}

std::string artTilesetTsx(const ArtTileset& set) {
    std::string image = std::filesystem::path(set.image)
                            .lexically_relative(std::filesystem::path(set.tsx).parent_path())
                            .generic_string();
    int count = set.tileRows * set.columns;
    std::string x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    x += "<!-- Made by tools/artbuild from the art sources; change them and rebuild. -->\n";
    x += "<tileset version=\"1.8\" tiledversion=\"1.8.2\" name=\"" + set.tsxName +
         "\" tilewidth=\"16\" tileheight=\"16\" tilecount=\"" + std::to_string(count) + "\" columns=\"" +
         std::to_string(set.columns) + "\">\n";
    x += " <image source=\"" + image + "\" trans=\"000000\" width=\"" + std::to_string(set.columns * 16) +
         "\" height=\"" + std::to_string(set.tileRows * 16) + "\"/>\n";
    if (set.types) {
        std::vector<std::pair<int, std::string>> named;
        for (const ArtTile& t : set.tiles) {
            for (int r = 0; r < t.rows; ++r) {
                for (int c = 0; c < t.cols; ++c) {
                    std::string n = t.cols * t.rows == 1 ? t.name : t.name + "/" + std::to_string(r * t.cols + c);
                    named.push_back({t.index + r * set.columns + c, n});
                }
            }
        }
        std::sort(named.begin(), named.end());
        for (const auto& [id, n] : named) x += " <tile id=\"" + std::to_string(id) + "\" type=\"" + n + "\"/>\n";
    }
    x += "</tileset>\n";
    return x;
}

}  // namespace vh
