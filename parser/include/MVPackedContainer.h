// Packed container: a text header "<size>.<flag>." followed by a scrambled zlib stream.
// Grammar table files ending in "_", packed stylesheet resources and rule files use it.
#pragma once

#include <cstddef>
#include <string>

namespace MVPacked
{

// Largest content a container may declare; larger headers are treated as damaged.
constexpr size_t kMaxDeclaredSize = 256u * 1024u * 1024u;

// Reads "<digits>.<flag>." at the start; true when both separators were found.
bool ParsePackedHeader(const std::string& container, size_t& declaredSize, char& flag, size_t& payloadOffset);

// Unscrambles (or scrambles) count bytes in place; the operation depends only on the position.
size_t UnscramblePayload(unsigned char* bytes, size_t count);
size_t ScramblePayload(unsigned char* bytes, size_t count);

// Unpacks a container into content. Answers the content length, or -1 when the container is
// damaged (bad header, declared size over the limit or not matching, failed decompression);
// `error` then says why and content is empty.
long UnpackResource(const std::string& container, std::string& content, std::string* error = nullptr);

// Packs content into a container with the given flag character (the packer's side).
std::string PackResource(const std::string& content, char flag = '0');

} // namespace MVPacked
