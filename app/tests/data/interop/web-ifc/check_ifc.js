// Opens an IFC file with web-ifc and prints what the export test compares, as JSON: the schema,
// the number of entities, the count per type, the references that do not resolve, the repeated
// GlobalIds, and per containment the number of elements it holds.
'use strict';
const fs = require('fs');
const path = require('path');
const WebIFC = require('web-ifc');

function refs(value, out) {
  if (Array.isArray(value)) {
    for (const v of value) refs(v, out);
  } else if (value && typeof value === 'object') {
    // a derived attribute (*) reads as a reference to #0, which no file can hold
    if (value.type === 5 && typeof value.value === 'number') {
      if (value.value !== 0) out.push(value.value);
    }
    else for (const k of Object.keys(value)) refs(value[k], out);
  }
}

async function main() {
  const api = new WebIFC.IfcAPI();
  api.SetWasmPath(path.join(__dirname, 'node_modules', 'web-ifc') + '/', true);
  await api.Init();
  const data = new Uint8Array(fs.readFileSync(process.argv[2]));
  const model = api.OpenModel(data);
  const ids = api.GetAllLines(model);
  const counts = {};
  const globalIds = new Map();
  const unresolved = [];
  const contained = [];
  for (let k = 0; k < ids.size(); ++k) {
    const id = ids.get(k);
    const type = api.GetLineType(model, id);
    const name = api.GetNameFromTypeCode(type).toUpperCase();
    counts[name] = (counts[name] || 0) + 1;
    const line = api.GetLine(model, id, false);
    const found = [];
    refs(line, found);
    for (const r of found) if (!api.GetLineType(model, r)) unresolved.push(id + '->' + r);
    if (line.GlobalId && line.GlobalId.value !== undefined) {
      const g = line.GlobalId.value;
      globalIds.set(g, (globalIds.get(g) || 0) + 1);
    }
    if (name === 'IFCRELCONTAINEDINSPATIALSTRUCTURE') contained.push(line.RelatedElements.length);
  }
  const repeated = [...globalIds].filter(([, n]) => n > 1).map(([g]) => g);
  const names = [];
  for (const t of ['IFCBEAM', 'IFCCOLUMN', 'IFCMEMBER', 'IFCBUILDINGSTOREY', 'IFCPROJECT']) {
    const v = api.GetLineIDsWithType(model, api.GetTypeCodeFromName(t));
    for (let k = 0; k < v.size(); ++k) names.push(api.GetLine(model, v.get(k), false).Name.value);
  }
  // web-ifc logs to standard output too: the result is the line that starts with RESULT
  console.log('RESULT ' + JSON.stringify({schema: api.GetModelSchema(model), entities: ids.size(), counts, unresolved,
                              repeated, globalIds: globalIds.size, contained, names}));
  api.CloseModel(model);
}

main().catch((e) => {
  console.error(String(e));
  process.exit(1);
});
