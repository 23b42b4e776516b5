// Writes the game's drawn pictures (portraits, card back, menu previews, clue
// icons) as SVG and rasterizes each to PNG with rsvg-convert.
//
//   facefold_portraits [--rsvg PROGRAM] [--sheet FILE.png] [OUTDIR]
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
};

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

bool Start(Job& job, const std::string& rsvg) {
    std::vector<std::string> args = {rsvg};
    if (job.width > 0) args.insert(args.end(), {"-w", std::to_string(job.width), "-h", std::to_string(job.height)});
    args.insert(args.end(), {"-o", job.png.string(), job.svg.string()});
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int err = posix_spawnp(&job.pid, rsvg.c_str(), nullptr, nullptr, argv.data(), environ);
    if (err != 0) {
        if (err == ENOENT)
            std::cerr << "facefold_portraits: cannot run '" << rsvg
                      << "'. The pictures are rasterized with rsvg-convert: install the Debian package librsvg2-bin "
                         "(apt-get install librsvg2-bin).\n";
        else std::cerr << "facefold_portraits: cannot run '" << rsvg << "': " << std::strerror(err) << "\n";
        job.pid = -1;
        return false;
    }
    return true;
}

// A failed picture leaves nothing behind, so the next run draws it again.
void Discard(const Job& job) {
    std::error_code ec;
    fs::remove(job.svg, ec);
    fs::remove(job.png, ec);
}

bool RunAll(std::vector<Job>& jobs, const std::string& rsvg) {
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
            --running;
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
                std::cerr << "facefold_portraits: rsvg-convert failed on " << job.svg << "\n";
                Discard(job);
                ok = false;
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
    std::cerr << "usage: facefold_portraits [--rsvg PROGRAM] [--sheet FILE.png] [OUTDIR]\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::string rsvg = "rsvg-convert";
    fs::path outDir, sheet;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--rsvg" && i + 1 < argc) rsvg = argv[++i];
        else if (a == "--sheet" && i + 1 < argc) sheet = argv[++i];
        else if (!a.empty() && a[0] == '-') return Usage();
        else if (outDir.empty()) outDir = a;
        else return Usage();
    }
    if (outDir.empty() && sheet.empty()) return Usage();

    std::vector<Job> jobs;
    std::vector<fs::path> pictures;
    bool ok = true;
    if (!outDir.empty())
        for (const art::Picture& p : art::AllPictures()) {
            pictures.push_back(outDir / (p.path + ".png"));
            ok = Queue(jobs, pictures.back(), p.svg, p.width, p.height) && ok;
        }
    if (!sheet.empty()) ok = Queue(jobs, sheet, art::CharacterSheet(), 0, 0) && ok;
    if (!ok) return 1;
    if (!RunAll(jobs, rsvg)) return 1;
    if (!WriteMips(pictures)) return 1;
    std::cout << "facefold_portraits: " << jobs.size() << " picture(s) drawn\n";
    return 0;
}
