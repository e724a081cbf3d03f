// Signs the update server's download list, and makes the key pair for it:
//   kwo-sign keygen <private key file>          writes the PEM private key (0600), prints the public key
//   kwo-sign sign <private key file> <real|pilot> <sequence> <update.jsn> [<signature file>]
// The signature file goes to <update.jsn>.sig unless a file is named. It binds the list's exact
// bytes (sign the file as it will be served, plain or packed) to its channel folder and to its
// sequence number; give each new list of a channel a higher sequence than the last, since the
// updater refuses one lower than the highest it has installed. The printed public key is the value
// of UpdatePublicKey in the updater's update.conf.
#include "updater/UpdateSignature.h"

#include <sys/stat.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

namespace {

bool ReadAll(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), {});
    return true;
}

bool WriteAll(const std::string& path, const std::string& bytes, mode_t mode) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return out && ::chmod(path.c_str(), mode) == 0;
}

int Usage() {
    std::cerr << "usage: kwo-sign keygen <private key file>\n"
                 "       kwo-sign sign <private key file> <real|pilot> <sequence> <update.jsn> [<signature "
                 "file>]\n";
    return 2;
}

bool ReadSequence(const std::string& text, std::uint64_t& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return Usage();
    const std::string command = argv[1];
    if (command == "keygen" && argc == 3) {
        std::string pem, pub;
        if (!kwo::GenerateUpdateKeyPair(pem, pub) || !WriteAll(argv[2], pem, 0600)) {
            std::cerr << "kwo-sign: the key pair was not written\n";
            return 1;
        }
        std::cout << pub << "\n";
        return 0;
    }
    if (command == "sign" && (argc == 6 || argc == 7)) {
        const std::string channel = argv[3];
        std::uint64_t sequence = 0;
        if ((channel != "real" && channel != "pilot") || !ReadSequence(argv[4], sequence))
            return Usage();
        std::string pem, list, signature;
        if (!ReadAll(argv[2], pem) || !ReadAll(argv[5], list)) {
            std::cerr << "kwo-sign: cannot read the key or the list\n";
            return 1;
        }
        if (!kwo::SignUpdateListFile(list, channel, sequence, pem, signature)) {
            std::cerr << "kwo-sign: not an Ed25519 private key\n";
            return 1;
        }
        const std::string target = argc == 7 ? std::string(argv[6]) : std::string(argv[5]) + ".sig";
        if (!WriteAll(target, signature, 0644)) {
            std::cerr << "kwo-sign: cannot write " << target << "\n";
            return 1;
        }
        return 0;
    }
    return Usage();
}
