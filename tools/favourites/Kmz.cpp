#include "Kmz.h"

#include <zip.h>

#include "Formats.h"

namespace zvfav {
namespace {

// An entry from bytes that outlive the archive's closing (libzip reads them then).
bool add(zip_t* archive, const std::string& name, const void* data, zip_uint64_t size, bool compress,
         std::string& error) {
    zip_source_t* source = zip_source_buffer(archive, data, size, 0);
    if (!source) {
        error = zip_strerror(archive);
        return false;
    }
    zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(source);
        error = zip_strerror(archive);
        return false;
    }
    // Pictures are compressed already; stored, they stay exactly the bytes that were saved.
    if (zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE,
                                 0) != 0) {
        error = zip_strerror(archive);
        return false;
    }
    return true;
}

}  // namespace

bool writeKmz(const std::filesystem::path& file, const std::vector<Place>& places, std::string& error) {
    std::error_code ec;
    std::filesystem::remove(file, ec);
    int code = 0;
    zip_t* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive) {
        zip_error_t failure;
        zip_error_init_with_code(&failure, code);
        error = zip_error_strerror(&failure);
        zip_error_fini(&failure);
        return false;
    }
    const std::string document = kml(places, true);
    bool ok = add(archive, "doc.kml", document.data(), document.size(), true, error);
    for (const Place& p : places) {
        if (!ok) break;
        if (!p.pictureName.empty()) ok = add(archive, p.pictureName, p.picture->data(), p.picture->size(), false, error);
    }
    if (!ok) {
        zip_discard(archive);
        return false;
    }
    // libzip writes a temporary file and renames it into place here.
    if (zip_close(archive) != 0) {
        error = zip_strerror(archive);
        zip_discard(archive);
        return false;
    }
    return true;
}

}  // namespace zvfav
