#include "BookBuilder.h"

#include <CLI/CLI.hpp>
#include <iostream>

// book-builder SOURCE OUT: builds the book described by SOURCE/book.json into the folder OUT.
int main(int argc, char** argv) {
    CLI::App app{"Builds a book folder from its description and pictures"};
    std::string source;
    std::string out;
    app.add_option("source", source, "folder holding book.json")->required();
    app.add_option("out", out, "book folder to write")->required();
    CLI11_PARSE(app, argc, argv);
    std::string error;
    if (!BookBuilder::Build(source, out, error)) {
        std::cerr << "book-builder: " << error << "\n";
        return 1;
    }
    return 0;
}
