// Signs the update server's download list, and makes the key pair for it:
//   kwo-sign keygen <private key file>          writes the PEM private key (0600), prints the public key
//   kwo-sign sign <private key file> <update.jsn> [<signature file>]
// The signature (64 bytes) goes to <update.jsn>.sig unless a file is named; it covers the list's
// exact bytes, so sign the file as it will be served (plain or packed). The printed public key is
// the value of UpdatePublicKey in the updater's update.conf.
#include "updater/UpdateSignature.h"

#include <sys/stat.h>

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
                 "       kwo-sign sign <private key file> <update.jsn> [<signature file>]\n";
    return 2;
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
    if (command == "sign" && (argc == 4 || argc == 5)) {
        std::string pem, list, signature;
        if (!ReadAll(argv[2], pem) || !ReadAll(argv[3], list)) {
            std::cerr << "kwo-sign: cannot read the key or the list\n";
            return 1;
        }
        if (!kwo::SignUpdateList(list, pem, signature)) {
            std::cerr << "kwo-sign: not an Ed25519 private key\n";
            return 1;
        }
        const std::string target = argc == 5 ? std::string(argv[4]) : std::string(argv[3]) + ".sig";
        if (!WriteAll(target, signature, 0644)) {
            std::cerr << "kwo-sign: cannot write " << target << "\n";
            return 1;
        }
        return 0;
    }
    return Usage();
}
