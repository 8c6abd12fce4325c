// Uploaded files: where they arrive, what type they are, and who may read them.
//
// A file's type is decided from its first bytes, never from what the client said; text is never served
// as a page. Most files are plain links: logos, product photos and profile pictures are reached by their
// unguessable key alone. A file that a record of a private kind takes (patients' files, HR documents,
// lease signatures, payment and delivery proofs, vendors' legal documents, expense receipts) becomes
// private: GET /api/v1/uploads/{key} then serves it only to a signed-in user of its business or through a
// signed link ("?exp=<unix seconds>&sig=<signature>"), and every JSON answer that names it is given the
// signed link in place of the plain one, valid one to two hours.
#pragma once
#include <filesystem>
#include <string>

#include "http/api.hpp"

namespace tolvaro::http {

// Where files arrive before their handler takes them (emptied at start-up).
std::filesystem::path incomingUploadsDir(const std::string& uploadsDir);

// The media type of a file by its first bytes (`head`, up to a few KB) and, among formats that share a
// container (zip, OLE), its name's extension.
std::string detectedUploadType(const std::string& head, const std::string& clientName);
// The first bytes of a file, as detectedUploadType reads them.
std::string fileHead(const std::filesystem::path& file);

// Makes the business's upload that the text names (key, path or link) private; nothing when it names none.
void makeUploadPrivate(store::Connection& db, const std::string& businessId, const std::string& keyOrLink);

// Gives every link of a private upload in the JSON answer its signature.
void signPrivateLinks(Ctx& ctx, Reply& reply);

}  // namespace tolvaro::http
