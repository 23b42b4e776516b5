// Writes the game's drawn pictures (portraits, card back, menu previews, clue
// icons) as SVG and rasterizes each to PNG with rsvg-convert, then (with
// --quantize) narrows each PNG to a palette of at most 256 colours with
// pngquant, which keeps the look and takes about two thirds off the install.
//
//   facefold_portraits [--rsvg PROGRAM] [--quantize PROGRAM] [--sheet FILE.png] [OUTDIR]
//
// OUTDIR receives <resource path>.svg and .png for every picture, and .mips:
// the picture's every mip level, raw, for the renderer to upload as it is. A
// picture whose SVG has not changed since the last run keeps its PNG (and
// its levels), so re-running after an unrelated rebuild costs almost nothing. --sheet also draws the
// character sheet to FILE.png (and its source beside it as FILE.svg).

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <stb_image.h>

#include "content/PortraitArt.hpp"
#include "platform/render/MipChain.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;
namespace art = ff::portrait_art;

struct Job {
    fs::path svg;
    fs::path png;
    int width = 0;  // 0: the SVG's own size
    int height = 0;
    pid_t pid = -1;
    bool quantizing = false; // rasterized; its palette is being made
};

// pngquant's own exit codes for "kept the original": the palette would have
// fallen below the quality asked for, or the file would have grown.
constexpr int kQuantizeQualityTooLow = 99;
constexpr int kQuantizeLarger = 98;

// The palette must keep the picture near the original (at least 85 of 100 in
// pngquant's measure; below, the PNG stays as rasterized). Speed 4 makes
// files within a thousandth of its slowest search's, in half the time.
const std::vector<std::string> kQuantizeSettings = {"--quality=85-100", "--speed", "4", "--strip", "--skip-if-larger"};

std::vector<std::string> QuantizeArgs(const std::string& program, const fs::path& png) {
    std::vector<std::string> args = {program};
    args.insert(args.end(), kQuantizeSettings.begin(), kQuantizeSettings.end());
    args.insert(args.end(), {"--force", "--output", png.string(), "--", png.string()});
    return args;
}

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool WriteFile(const fs::path& p, const std::string& text) {
    std::error_code ec;
    fs::create_directories(p.parent_path(), ec);
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
    return bool(out);
}

bool Spawn(Job& job, std::vector<std::string> args, const char* package) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int err = posix_spawnp(&job.pid, args[0].c_str(), nullptr, nullptr, argv.data(), environ);
    if (err != 0) {
        if (err == ENOENT)
            std::cerr << "facefold_portraits: cannot run '" << args[0] << "': install the Debian package " << package
                      << " (apt-get install " << package << ").\n";
        else std::cerr << "facefold_portraits: cannot run '" << args[0] << "': " << std::strerror(err) << "\n";
        job.pid = -1;
        return false;
    }
    return true;
}

bool Start(Job& job, const std::string& rsvg) {
    std::vector<std::string> args = {rsvg};
    if (job.width > 0) args.insert(args.end(), {"-w", std::to_string(job.width), "-h", std::to_string(job.height)});
    args.insert(args.end(), {"-o", job.png.string(), job.svg.string()});
    return Spawn(job, std::move(args), "librsvg2-bin");
}

// A failed picture leaves nothing behind, so the next run draws it again.
void Discard(const Job& job) {
    std::error_code ec;
    fs::remove(job.svg, ec);
    fs::remove(job.png, ec);
}

// Rasterizes every job, then quantizes it when `quantize` names the program.
bool RunAll(std::vector<Job>& jobs, const std::string& rsvg, const std::string& quantize) {
    const std::size_t parallel = std::max(1U, std::thread::hardware_concurrency());
    std::size_t next = 0, running = 0;
    bool ok = true;
    while (next < jobs.size() || running > 0) {
        while (ok && running < parallel && next < jobs.size()) {
            if (!Start(jobs[next], rsvg)) {
                Discard(jobs[next]);
                ok = false;
                break;
            }
            ++next;
            ++running;
        }
        if (running == 0) break;
        int status = 0;
        const pid_t done = waitpid(-1, &status, 0);
        if (done < 0) {
            if (errno == EINTR) continue;
            std::cerr << "facefold_portraits: waitpid: " << std::strerror(errno) << "\n";
            return false;
        }
        for (Job& job : jobs) {
            if (job.pid != done) continue;
            job.pid = -1;
            const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            if (job.quantizing) {
                --running;
                if (code != 0 && code != kQuantizeQualityTooLow && code != kQuantizeLarger) {
                    std::cerr << "facefold_portraits: pngquant failed on " << job.png << "\n";
                    Discard(job);
                    ok = false;
                }
            } else if (code != 0) {
                --running;
                std::cerr << "facefold_portraits: rsvg-convert failed on " << job.svg << "\n";
                Discard(job);
                ok = false;
            } else if (!quantize.empty()) {
                // The same slot goes on with the palette.
                job.quantizing = true;
                if (!Spawn(job, QuantizeArgs(quantize, job.png), "pngquant")) {
                    --running;
                    Discard(job);
                    ok = false;
                }
            } else {
                --running;
            }
        }
    }
    return ok;
}

// Queues `svg` for `png` unless an identical SVG already produced it.
bool Queue(std::vector<Job>& jobs, const fs::path& png, const std::string& svg, int width, int height) {
    fs::path svgPath = png;
    svgPath.replace_extension(".svg");
    if (fs::exists(png) && fs::exists(svgPath) && ReadFile(svgPath) == svg) return true;
    if (!WriteFile(svgPath, svg)) {
        std::cerr << "facefold_portraits: cannot write " << svgPath << "\n";
        return false;
    }
    jobs.push_back({svgPath, png, width, height});
    return true;
}

// Makes the levels of every picture whose PNG is newer than them.
bool WriteMips(const std::vector<fs::path>& pngs) {
    bool ok = true;
    for (const fs::path& png : pngs) {
        fs::path mips = png;
        mips.replace_extension(".mips");
        std::error_code ec;
        if (fs::exists(mips, ec) && fs::last_write_time(mips, ec) >= fs::last_write_time(png, ec)) continue;
        int w = 0, h = 0, channels = 0;
        stbi_uc* pixels = stbi_load(png.string().c_str(), &w, &h, &channels, 4);
        if (!pixels || !ff::WriteMipFile(mips, ff::BuildMipChain(w, h, pixels))) {
            std::cerr << "facefold_portraits: cannot make the mip levels of " << png << "\n";
            fs::remove(mips, ec);
            ok = false;
        }
        stbi_image_free(pixels);
    }
    return ok;
}

int Usage() {
    std::cerr << "usage: facefold_portraits [--rsvg PROGRAM] [--quantize PROGRAM] [--sheet FILE.png] [OUTDIR]\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::string rsvg = "rsvg-convert";
    std::string quantize; // none: the PNGs stay as rasterized
    fs::path outDir, sheet;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--rsvg" && i + 1 < argc) rsvg = argv[++i];
        else if (a == "--quantize" && i + 1 < argc) quantize = argv[++i];
        else if (a == "--sheet" && i + 1 < argc) sheet = argv[++i];
        else if (!a.empty() && a[0] == '-') return Usage();
        else if (outDir.empty()) outDir = a;
        else return Usage();
    }
    if (outDir.empty() && sheet.empty()) return Usage();

    std::vector<Job> jobs;
    std::vector<fs::path> pictures;
    bool ok = true;
    // The SVG kept beside each PNG also says how its palette was made, so that
    // a change of setting draws the pictures again.
    std::string recipe;
    if (!quantize.empty()) {
        // An XML comment may hold no "--": the settings go without their dashes.
        recipe = "\n<!-- palette: pngquant";
        for (const std::string& a : kQuantizeSettings) recipe += " " + a.substr(a.find_first_not_of('-'));
        recipe += " -->\n";
    }
    if (!outDir.empty())
        for (const art::Picture& p : art::AllPictures()) {
            pictures.push_back(outDir / (p.path + ".png"));
            ok = Queue(jobs, pictures.back(), p.svg + recipe, p.width, p.height) && ok;
        }
    if (!sheet.empty()) ok = Queue(jobs, sheet, art::CharacterSheet(), 0, 0) && ok;
    if (!ok) return 1;
    if (!RunAll(jobs, rsvg, quantize)) return 1;
    if (!WriteMips(pictures)) return 1;
    std::cout << "facefold_portraits: " << jobs.size() << " picture(s) drawn\n";
    return 0;
}
