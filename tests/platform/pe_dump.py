# Lists the resources of a PE file with the pefile module, one line each:
# TYPE NAME LANGUAGE SIZE SUM (SUM: the bytes added up modulo 2^32), for comparison with our reader.
import sys

import pefile

pe = pefile.PE(sys.argv[1])
for t in pe.DIRECTORY_ENTRY_RESOURCE.entries:
    tname = str(t.name) if t.name is not None else "#%d" % t.id
    for n in t.directory.entries:
        nname = str(n.name) if n.name is not None else "#%d" % n.id
        for lang in n.directory.entries:
            d = lang.data.struct
            data = pe.get_data(d.OffsetToData, d.Size)
            print(tname, nname, lang.id, d.Size, sum(data) % (1 << 32))
