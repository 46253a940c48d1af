#pragma once

#include "filetable/ExtraFields.h"
#include "filetable/Id3v2Tag.h"

// The extra fields in an ID3v2 tag's frames, laid out as Picard's tag map
// writes them, so that Picard, beets and the music servers read them back:
//  - text frames: albumartist TPE2, compilation TCMP, isrc TSRC, label TPUB,
//    media TMED, composer TCOM, artistsort TSOP, albumartistsort TSO2;
//  - discnumber/totaldiscs TPOS "1/2"; totaltracks the "/12" of TRCK;
//  - originaldate TDOR (2.4) or TORY with the year (2.3); date the whole
//    recording time, TDRC (2.4) or TYER with TDAT and TIME (2.3);
//  - musicbrainz_recordingid in the UFID frame of http://musicbrainz.org;
//  - the other identifiers, release type, status and country, catalogue
//    number and barcode in TXXX frames under Picard's descriptions.
// Several values are separate texts of one frame in 2.4 and joined with "/"
// in 2.3.
namespace Id3v2ExtraFields {

// Every extra field the tag holds (a version 2.2 tag is read as 2.3).
ExtraFieldMap read(const Id3v2::Tag &tag);

// Writes into `frames` (version 3 or 4) each field of `wanted` that differs
// from `old` (what read() gave); an empty value removes the field. Frames
// that are replaced keep their place. totaltracks and date share their
// frames with the track and the year and are written with them
// (Id3v2Fields::apply).
void apply(QList<Id3v2::Frame> &frames, int version, const ExtraFieldMap &old, const ExtraFieldMap &wanted);

} // namespace Id3v2ExtraFields
