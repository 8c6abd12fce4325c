// The web app and the server each keep their own list of codes; they must say the same.
import { readFileSync } from 'node:fs'
import { resolve } from 'node:path'
import { describe, expect, it } from 'vitest'
import { permissionCatalogue } from '@core/auth/permissionCatalogue'
import { platformPermissionCatalogue } from './platformPermissionCatalogue'

const serverFile = resolve(__dirname, '../../../server/src/features/platform/catalogue.cpp')
const source = readFileSync(serverFile, 'utf8')

/** The rows {"a", "b", ...} of one C++ table of the server's list. */
function table(name: string): string[][] {
  const start = source.indexOf(`${name}[] = {`)
  expect(start, `table ${name} in catalogue.cpp`).toBeGreaterThan(-1)
  const body = source.slice(start, source.indexOf('\n};', start))
  return [...body.matchAll(/^\s*\{(.*)\},\s*$/gm)].map((row) => [...row[1].matchAll(/"((?:[^"\\]|\\.)*)"/g)].map((m) => m[1]))
}

describe('the code lists of web app and server', () => {
  it('hold the same business codes with the same names, in the same order', () => {
    expect(table('kBusinessCodes').map(([code, name]) => ({ code, name }))).toEqual(
      permissionCatalogue.map(({ code, name }) => ({ code, name })),
    )
  })

  it('add only module codes outside the business catalogue', () => {
    const modules = table('kModuleCodes').map(([code]) => code)
    expect(modules).toEqual(expect.arrayContaining(['manage_gaming_stations', 'manage_gaming_sessions', 'device_attendance']))
    const business = new Set(permissionCatalogue.map((entry) => entry.code))
    expect(modules.filter((code) => business.has(code))).toEqual([])
  })

  it('hold the same platform codes, labels and descriptions, in the same order', () => {
    expect(table('kPlatformCodes').map(([code, label, description]) => ({ code, label, description }))).toEqual(
      platformPermissionCatalogue.map(({ code, label, description }) => ({ code, label, description })),
    )
  })

  it('never mix platform codes into the business list', () => {
    const platform = new Set(platformPermissionCatalogue.map((entry) => entry.code))
    const business = [...table('kBusinessCodes'), ...table('kModuleCodes')].map(([code]) => code)
    expect(business.filter((code) => platform.has(code))).toEqual([])
  })
})
