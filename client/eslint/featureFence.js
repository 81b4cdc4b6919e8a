// The feature fence: outside its own folder a feature is reached only through its index.ts, so
// what a feature exposes is a decision written in one file rather than whatever a neighbour
// happened to import. `core` and `ui` are shared layers: their modules may be imported one by one
// (deep imports included) by anyone, but `core` itself imports nothing outside `core`, and `ui`
// imports no feature. `app` is the composition root; it too reaches features through their index.
import path from 'node:path';

export const SHARED_LAYERS = new Set(['core', 'ui']);

/** The first folder under src/ that holds a path, or null for a path outside src/ or at its top. */
export function areaOf(file, srcRoot) {
  const rel = path.relative(srcRoot, file);
  if (rel.startsWith('..') || path.isAbsolute(rel)) return null;
  const parts = rel.split(path.sep);
  return parts.length > 1 ? parts[0] : null;
}

/** Whether a resolved import (without extension) names the folder itself or its index module. */
function isFeatureEntry(target, srcRoot, area) {
  const folder = path.join(srcRoot, area);
  return target === folder || target === path.join(folder, 'index');
}

/** Why an import from `file` to the relative `source` breaks the fence, or null when it is allowed. */
export function fenceViolation(file, source, srcRoot) {
  if (!source.startsWith('.')) return null;
  const from = areaOf(file, srcRoot);
  if (from === null) return null;
  const target = path.resolve(path.dirname(file), source).replace(/\.(tsx?|jsx?)$/, '');
  const to = areaOf(target, srcRoot) ?? areaOf(path.join(target, 'index'), srcRoot);
  if (to === null || to === from) return null;
  if (from === 'core') return `core is infrastructure and must not import "${to}"`;
  if (SHARED_LAYERS.has(to)) return null;
  if (from === 'ui') return `the shared ui layer must not import the feature "${to}"`;
  if (to === 'app') return 'only the entry point may import the composition root';
  if (!isFeatureEntry(target, srcRoot, to)) return `import the feature "${to}" through its index.ts, not "${source}"`;
  return null;
}

const rule = {
  meta: {
    type: 'problem',
    docs: { description: 'A feature is imported only through its index.ts; core imports no feature.' },
    schema: [{ type: 'object', properties: { srcRoot: { type: 'string' } }, additionalProperties: false }],
    messages: { fence: '{{reason}}' },
  },
  create(context) {
    const filename = context.filename ?? context.getFilename();
    const srcRoot = path.resolve(context.options[0]?.srcRoot ?? path.join(context.cwd ?? process.cwd(), 'src'));
    const check = (node) => {
      const source = node?.source;
      if (!source || source.type !== 'Literal' || typeof source.value !== 'string') return;
      const reason = fenceViolation(path.resolve(filename), source.value, srcRoot);
      if (reason) context.report({ node: source, messageId: 'fence', data: { reason } });
    };
    return {
      ImportDeclaration: check,
      ExportNamedDeclaration: check,
      ExportAllDeclaration: check,
      ImportExpression: check,
    };
  },
};

export default { rules: { 'feature-fence': rule } };
