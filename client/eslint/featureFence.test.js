// Runs the project's own lint configuration over small fixture modules placed at chosen paths,
// so the fence is checked as `npm run lint` applies it, not as the rule's author imagines it.
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { ESLint } from 'eslint';
import { beforeAll, describe, expect, it } from 'vitest';

const clientRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const eslint = new ESLint({ cwd: clientRoot });

async function fenceMessages(file, code) {
  const [result] = await eslint.lintText(code, { filePath: path.join(clientRoot, 'src', file) });
  return result.messages.filter((m) => m.ruleId === 'vexa/feature-fence').map((m) => m.message);
}

describe('the feature fence in the lint configuration', () => {
  // The first run loads the parser and every plugin; on a busy machine that alone takes seconds.
  beforeAll(() => fenceMessages('core/warm-up.ts', ''), 60_000);

  it.each([
    ['a deep import across features', 'workspace/layout/x.ts', "import { marketData } from '../../market/data/client';\nvoid marketData;", /through its index\.ts/],
    ['a re-export of another feature\'s module', 'settings/x.ts', "export * from '../account/types';", /through its index\.ts/],
    ['a deep dynamic import', 'workspace/x.ts', "void import('../market/data/client');", /through its index\.ts/],
    ['core reaching a feature, even through its index', 'core/api/x.ts', "import { useAuthStore } from '../../account';\nvoid useAuthStore;", /core is infrastructure/],
    ['the shared ui layer reaching a feature', 'ui/x.tsx', "import { useLayoutStore } from '../workspace';\nvoid useLayoutStore;", /ui layer/],
    ['a feature reaching into the composition root', 'workspace/x.ts', "import { App } from '../app/App';\nvoid App;", /composition root/],
  ])('refuses %s', async (_, file, code, reason) => {
    const messages = await fenceMessages(file, code);
    expect(messages).toHaveLength(1);
    expect(messages[0]).toMatch(reason);
  });

  it.each([
    ['a feature through its index', 'workspace/x.ts', "import { classifySymbol } from '../market';\nvoid classifySymbol;"],
    ['a feature through an explicit index path', 'app/x.ts', "import { UpdateCard } from '../updates/index';\nvoid UpdateCard;"],
    ['a deep import inside the same feature', 'workspace/layout/x.ts', "import { fill } from '../text/fill';\nvoid fill;"],
    ['a deep import of a core module', 'market/data/x.ts', "import { readJson } from '../../core/persistence/storage';\nvoid readJson;"],
    ['a deep import of a ui module', 'account/views/x.tsx', "import { Modal } from '../../ui/Modal';\nvoid Modal;"],
    ['a test reaching deep into another feature', 'workspace/x.test.ts', "import { marketData } from '../market/data/client';\nvoid marketData;"],
  ])('allows %s', async (_, file, code) => {
    expect(await fenceMessages(file, code)).toEqual([]);
  });
});
