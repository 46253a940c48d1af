#!/usr/bin/python3
"""Writes and reads ID3v2 tags with mutagen, the tagging library of Picard,
beets and Quod Libet, so that tests can check what such programs leave in a
file and what they make of the file after we wrote it.

    mutagen_tags.py write FILE VERSION   # VERSION 3 or 4: a tag as mutagen saves it
    mutagen_tags.py dump FILE            # every frame and the audio length, as JSON
"""
import hashlib
import json
import sys

import mutagen.mp3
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
    else:
        dump(sys.argv[2])
