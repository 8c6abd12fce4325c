#!/usr/bin/env node
// Checks the import direction of the web app's folders:
//   app/       may import everything (it composes the app); nothing else imports it, but the areas' tests
//   core/, ui/ import neither app/ nor features/
//   features/<area>/ imports core/, ui/ and its own area, never another area
// Prints each offending import and exits with 1; run by `make test`.
import { readdirSync, readFileSync, statSync } from 'node:fs'
import { dirname, join, relative, resolve, sep } from 'node:path'
import { fileURLToPath } from 'node:url'

const web = resolve(dirname(fileURLToPath(import.meta.url)), '..')
const aliases = { '@app/': 'app/', '@core/': 'core/', '@ui/': 'ui/', '@features/': 'features/' }

function* sources(dir) {
  for (const name of readdirSync(dir)) {
    const path = join(dir, name)
    if (statSync(path).isDirectory()) yield* sources(path)
    else if (/\.(ts|tsx|mts|js|mjs)$/.test(name)) yield path
  }
}

// Module specifiers of static imports, re-exports and dynamic imports.
const specifier = /(?:\bfrom\s*|\bimport\s*\(\s*|\bimport\s+)(['"])([^'"\n]+)\1/g

/** The target as a path relative to web/, or null for a package. */
function target(root, file, spec) {
  for (const [alias, folder] of Object.entries(aliases)) if (spec.startsWith(alias)) return folder + spec.slice(alias.length)
  if (spec.startsWith('.')) return relative(root, resolve(dirname(file), spec)).split(sep).join('/')
  return null
}

const isTest = (path) => /\.test\.(ts|tsx)$/.test(path)
const area = (path) => path.split('/')[1]

/** Why the import breaks the layering, or null. */
export function violation(from, to) {
  const layer = from.split('/')[0]
  const into = to.split('/')[0]
  if (layer === 'core' || layer === 'ui') {
    if (into === 'features' || into === 'app') return `${layer}/ must not import ${into}/`
  }
  if (layer === 'features') {
    if (into === 'app' && !isTest(from)) return 'an area must not import app/'
    if (into === 'features' && area(to) !== area(from)) return `the area "${area(from)}" must not import the area "${area(to)}"`
  }
  return null
}

export function check(root = web) {
  const problems = []
  for (const folder of ['app', 'core', 'ui', 'features']) {
    let files
    try {
      files = [...sources(join(root, folder))]
    } catch {
      continue
    }
    for (const file of files) {
      const from = relative(root, file).split(sep).join('/')
      const text = readFileSync(file, 'utf8')
      for (const match of text.matchAll(specifier)) {
        const to = target(root, file, match[2])
        const why = to && violation(from, to)
        if (why) problems.push(`${from}: imports "${match[2]}": ${why}`)
      }
    }
  }
  return problems
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const problems = check()
  for (const p of problems) console.error(p)
  if (problems.length) {
    console.error(`check-layers: ${problems.length} import(s) against the layering`)
    process.exit(1)
  }
  console.log('check-layers: imports follow app → features → core/ui')
}
