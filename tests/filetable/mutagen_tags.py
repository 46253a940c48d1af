#!/usr/bin/python3
"""Writes and reads ID3v2 tags with mutagen, the tagging library of Picard,
beets and Quod Libet, so that tests can check what such programs leave in a
file and what they make of the file after we wrote it.

    mutagen_tags.py write FILE VERSION   # VERSION 3 or 4: a tag as mutagen saves it
    mutagen_tags.py picard FILE VERSION [NAME...]
        # a two-disc compilation track as Picard tags it (only the named fields)
    mutagen_tags.py rename-txxx FILE OLD NEW  # gives a user text frame another description
    mutagen_tags.py dump FILE            # every frame and the audio length, as JSON
"""
import hashlib
import json
import sys

import mutagen.mp3
from mutagen import id3
from mutagen.id3 import (APIC, COMM, ID3, POPM, TALB, TIT2, TPE1, TRCK, TXXX,
                         UFID, USLT)


def write(path, version):
    tag = ID3()
    tag.add(TIT2(encoding=3, text=['Old title']))
    tag.add(TPE1(encoding=3, text=['Artist A', 'Artist B']))
    tag.add(TALB(encoding=3, text=['Old album']))
    tag.add(TRCK(encoding=3, text=['3/12']))
    tag.add(TXXX(encoding=3, desc='MusicBrainz Album Id',
                 text=['b84ee12a-09ef-421b-82de-0441a926375b']))
    tag.add(USLT(encoding=3, lang='eng', desc='', text='First line\nsecond line'))
    tag.add(COMM(encoding=3, lang='eng', desc='', text=['a comment']))
    tag.add(POPM(email='no@email', rating=196, count=3))
    tag.add(UFID(owner='http://musicbrainz.org',
                 data=b'0b0a5e3a-1f26-4c1b-9ec5-5a1d1a2f2d44'))
    tag.add(APIC(encoding=3, mime='image/png', type=4, desc='back',
                 data=b'\x89PNG\r\n\x1a\n' + bytes(range(256)) * 12))
    tag.save(path, v2_version=version)


# A track of a two-disc Various Artists compilation with every field Vodovev
# knows, as Picard's metadata holds it (names from Picard's tag map).
PICARD_METADATA = {
    'title': ['Blow Your Mind (Mwah)'],
    'artist': ['Dua Lipa'],
    'album': ["Now That's What I Call Music! 95"],
    'tracknumber': ['3'],
    'totaltracks': ['22'],
    'discnumber': ['2'],
    'totaldiscs': ['2'],
    'genre': ['Pop'],
    'date': ['2016-11-18'],
    'originaldate': ['2016-08-26'],
    'albumartist': ['Various Artists'],
    'compilation': ['1'],
    'musicbrainz_recordingid': ['026fa041-3917-4c73-9079-ed16e36f20f8'],
    'musicbrainz_albumid': ['8bd42e63-46cb-43e3-8294-c9c3b9793581'],
    'musicbrainz_releasegroupid': ['071a007b-b9cf-4e22-8646-03c30fc8dd87'],
    'musicbrainz_artistid': ['6f1a58bf-9b1b-49cf-a44a-6cefad7ae04f',
                             '0b22ffd9-8ad0-4ab0-9d5d-12eb9db3f8a5'],
    'musicbrainz_albumartistid': ['89ad4ac3-39f7-470e-963a-56509c546377'],
    'musicbrainz_trackid': ['e43cfb2f-fdd3-40a7-9396-25c9435ca8cb'],
    'releasetype': ['album', 'compilation'],
    'releasestatus': ['official'],
    'releasecountry': ['GB'],
    'acoustid_id': ['b7c75ba5-89f1-48c2-a0d3-2e4e1a3a6c5e'],
    'isrc': ['GBAHT1600302'],
    'label': ['Sony Music', 'Universal Music'],
    'catalognumber': ['CDNOW95'],
    'barcode': ['0889853889529'],
    'media': ['CD'],
    'composer': ['Dua Lipa', 'Andreas Schuller'],
    'artistsort': ['Lipa, Dua'],
    'albumartistsort': ['Various Artists'],
}

# Picard's tag map (picard/formats/id3.py, ID3File.__translate and
# __translate_freetext), the part that covers the fields above.
PICARD_TEXT_FRAMES = {
    'title': 'TIT2', 'artist': 'TPE1', 'album': 'TALB', 'genre': 'TCON',
    'date': 'TDRC', 'originaldate': 'TDOR', 'albumartist': 'TPE2',
    'compilation': 'TCMP', 'isrc': 'TSRC', 'label': 'TPUB', 'media': 'TMED',
    'composer': 'TCOM', 'artistsort': 'TSOP', 'albumartistsort': 'TSO2',
}
PICARD_FREE_TEXT = {
    'musicbrainz_albumid': 'MusicBrainz Album Id',
    'musicbrainz_releasegroupid': 'MusicBrainz Release Group Id',
    'musicbrainz_artistid': 'MusicBrainz Artist Id',
    'musicbrainz_albumartistid': 'MusicBrainz Album Artist Id',
    'musicbrainz_trackid': 'MusicBrainz Release Track Id',
    'releasetype': 'MusicBrainz Album Type',
    'releasestatus': 'MusicBrainz Album Status',
    'releasecountry': 'MusicBrainz Album Release Country',
    'acoustid_id': 'Acoustid Id',
    'catalognumber': 'CATALOGNUMBER',
    'barcode': 'BARCODE',
}


class CompatID3(ID3):
    """Picard's ID3 class (picard/formats/mutagenext/compatid3.py): going to
    2.3 keeps the sort frames most players read in 2.3 as well."""

    def update_to_v23(self):
        kept = []
        for key in ('TSOP', 'TSOA', 'TSOT', 'TSST'):
            kept.extend(self.getall(key))
        super().update_to_v23()
        for frame in kept:
            self.add(frame)


def write_as_picard(path, version, names):
    """What ID3File._save does with PICARD_METADATA under Picard's default
    options: UTF-8 in 2.4, UTF-16 in 2.3, several values joined with "/" in
    2.3, track and disc numbers in Latin-1."""
    meta = {name: values for name, values in PICARD_METADATA.items() if not names or name in names}
    encoding = 3 if version == 4 else 1
    tags = CompatID3()
    if 'tracknumber' in meta:
        tags.add(id3.TRCK(encoding=0, text='%s/%s' % (meta['tracknumber'][0], meta['totaltracks'][0])))
    if 'discnumber' in meta:
        tags.add(id3.TPOS(encoding=0, text='%s/%s' % (meta['discnumber'][0], meta['totaldiscs'][0])))
    for name, values in meta.items():
        if name == 'musicbrainz_recordingid':
            tags.add(UFID(owner='http://musicbrainz.org', data=values[0].encode('ascii')))
        elif name in PICARD_TEXT_FRAMES:
            frame_id = PICARD_TEXT_FRAMES[name]
            tags.add(getattr(id3, frame_id)(encoding=encoding, text=values))
        elif name in PICARD_FREE_TEXT:
            tags.add(TXXX(encoding=encoding, desc=PICARD_FREE_TEXT[name], text=values))
    if version == 3:
        tags.update_to_v23()
        tags.save(path, v2_version=3, v23_sep='/')
    else:
        tags.update_to_v24()
        tags.save(path, v2_version=4)


def rename_txxx(path, old, new):
    tag = ID3(path, translate=False)
    frame = tag.pop('TXXX:' + old)
    tag.add(TXXX(encoding=frame.encoding, desc=new, text=frame.text))
    tag.save(path, v2_version=tag.version[1])


def describe(frame):
    if isinstance(frame, APIC):
        return {'type': int(frame.type), 'mime': frame.mime, 'desc': frame.desc,
                'sha1': hashlib.sha1(frame.data).hexdigest()}
    if isinstance(frame, POPM):
        return {'email': frame.email, 'rating': frame.rating, 'count': frame.count}
    if isinstance(frame, UFID):
        return {'owner': frame.owner, 'data': frame.data.decode('latin-1')}
    return [str(text) for text in frame.text] if hasattr(frame, 'text') and isinstance(frame.text, list) \
        else str(frame)


def dump(path):
    tag = ID3(path, translate=False)
    frames = {key: describe(tag[key]) for key in tag.keys()}
    print(json.dumps({'version': tag.version[1],
                      'length': mutagen.mp3.MP3(path).info.length,
                      'frames': frames}, sort_keys=True))


if __name__ == '__main__':
    if sys.argv[1] == 'write':
        write(sys.argv[2], int(sys.argv[3]))
    elif sys.argv[1] == 'picard':
        write_as_picard(sys.argv[2], int(sys.argv[3]), sys.argv[4:])
    elif sys.argv[1] == 'rename-txxx':
        rename_txxx(*sys.argv[2:5])
    else:
        dump(sys.argv[2])
