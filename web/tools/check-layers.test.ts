import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { dirname, join } from 'node:path'
import { afterAll, describe, expect, it } from 'vitest'
// @ts-expect-error a plain script without type declarations
import { check } from './check-layers.mjs'

const root = mkdtempSync(join(tmpdir(), 'layers-'))
afterAll(() => rmSync(root, { recursive: true, force: true }))

function tree(files: Record<string, string>): string {
  const dir = mkdtempSync(join(root, 't-'))
  for (const [path, text] of Object.entries(files)) {
    mkdirSync(dirname(join(dir, path)), { recursive: true })
    writeFileSync(join(dir, path), text)
  }
  return dir
}

describe('check-layers', () => {
  it('accepts the allowed directions', () => {
    const dir = tree({
      'app/store.ts': "import x from '@features/pos/posSlice'\nimport y from '@core/store'",
      'core/a.ts': "import { b } from './b'\nimport { c } from '@ui/c'\nimport React from 'react'",
      'features/pos/Page.tsx': "import { s } from '@core/store'\nimport { t } from '../pos/other'\nconst m = import('@ui/button')",
      'features/pos/Page.test.tsx': "import { createAppStore } from '@app/store'",
    })
    expect(check(dir)).toEqual([])
  })

  it.each([
    ['core/shell/Menu.tsx', "import Page from '@features/pos/PosPage'", 'core/ must not import features/'],
    ['core/a.ts', "const Page = lazy(() => import('../features/pos/PosPage'))", 'core/ must not import features/'],
    ['ui/table.tsx', "export { store } from '@app/store'", 'ui/ must not import app/'],
    ['features/pos/Page.tsx', "import { appStore } from '@app/store'", 'an area must not import app/'],
    ['features/pos/Page.tsx', "import { x } from '@features/hr/staffSlice'", 'the area "pos" must not import the area "hr"'],
    ['features/pos/Page.tsx', "import { x } from '../hr/staffSlice'", 'the area "pos" must not import the area "hr"'],
  ])('refuses %s with %s', (file, text, why) => {
    const problems = check(tree({ [file]: text }))
    expect(problems).toHaveLength(1)
    expect(problems[0]).toContain(file)
    expect(problems[0]).toContain(why)
  })
})
