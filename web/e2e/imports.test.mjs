// The catalogue's imports as the owner uses them: the template file in and undone, then a sheet of the
// linked account connected, mapped and synced; the cashier gets neither.
import { test, after, before } from 'node:test'
import assert from 'node:assert/strict'
import { mkdtempSync, writeFileSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import * as XLSX from 'xlsx/xlsx.mjs'
import { launch, newPage, baseUrl, shotsDir, demo, signIn, pageApi } from './lib.mjs'

let browser
before(async () => {
  browser = await launch()
})
after(async () => {
  await browser?.close()
})

const rowOf = (page, name) => page.getByRole('row').filter({ hasText: name })

async function searchProducts(page, text) {
  const box = page.getByPlaceholder('Search by name, SKU, or category...')
  await box.fill(text)
  await box.press('Enter')
}

test('the owner imports the template and undoes it, then connects and syncs a sheet', async () => {
  const page = await newPage(browser)
  await signIn(page, demo.owner)
  await page.goto(baseUrl + '/admin/products')
  await page.getByRole('heading', { name: 'Products' }).waitFor()

  await page.getByRole('button', { name: 'Import', exact: true }).click()
  const dialog = page.getByRole('dialog', { name: 'Import Products' })
  await dialog.waitFor()
  const [download] = await Promise.all([page.waitForEvent('download'), dialog.getByRole('button', { name: 'Template' }).click()])
  assert.equal(download.suggestedFilename(), 'products_import_template.xlsx')
  const file = join(mkdtempSync(join(tmpdir(), 'products-e2e-')), download.suggestedFilename())
  await download.saveAs(file)
  assert.equal(await dialog.getByRole('button', { name: 'Import Products' }).isDisabled(), true)
  await dialog.getByTestId('product-import-file').setInputFiles(file)
  await dialog.getByText('products_import_template.xlsx').waitFor()
  await dialog.getByRole('button', { name: 'Import Products' }).click()
  await dialog.getByText('1 product imported successfully').waitFor()
  await page.screenshot({ path: `${shotsDir}/imports-result.png` })
  await dialog.getByRole('button', { name: 'Close' }).first().click()
  await searchProducts(page, 'Sample Product')
  await rowOf(page, 'Sample Product').waitFor()
  assert.match(await rowOf(page, 'Sample Product').innerText(), /Phones/)

  // The same file again is refused row by row.
  await page.getByRole('button', { name: 'Import', exact: true }).click()
  await dialog.getByText('1 product imported successfully').waitFor() // kept from the last opening
  await dialog.getByRole('button', { name: 'Import Products' }).click()
  await dialog.getByText('0 products imported successfully').waitFor()
  await dialog.getByText('• Row 2: SKU "SKU-001" already exists').waitFor()
  await dialog.getByRole('button', { name: 'Close' }).first().click()

  await page.getByRole('button', { name: 'History' }).click()
  const batch = page.getByRole('listitem').filter({ hasText: 'products_import_template.xlsx' })
  await batch.waitFor()
  await batch.getByRole('menuitem', { name: 'Delete' }).click()
  await page.getByRole('dialog', { name: 'Delete Import Batch' }).getByRole('button', { name: 'Delete' }).click()
  await page.getByText('Import batch deleted — 1 record removed').waitFor()
  await rowOf(page, 'Sample Product').waitFor({ state: 'detached' })

  // The sheet: link the local account on its consent page, pick, map, connect.
  await searchProducts(page, '')
  await page.getByRole('button', { name: 'Connect Sheet' }).click()
  const wizard = page.getByRole('dialog', { name: 'Connect Google Sheet — Products' })
  await wizard.getByRole('button', { name: 'Connect Google Account' }).click()
  await page.waitForURL((url) => url.pathname === '/api/v1/google-sheets/consent')
  await page.getByText(demo.owner).waitFor()
  await page.screenshot({ path: `${shotsDir}/imports-consent.png` })
  await page.getByRole('button', { name: 'Allow' }).click()
  await page.waitForURL((url) => url.pathname === '/admin/products')
  await page.getByText('Google account connected!').waitFor()
  assert.equal(new URL(page.url()).search, '')
  await wizard.getByRole('option', { name: 'Product Catalogue' }).click()
  await wizard.getByRole('option', { name: 'Catalogue', exact: true }).click()
  await wizard.getByRole('button', { name: 'Map Columns' }).click()
  await page.screenshot({ path: `${shotsDir}/imports-mapping.png` })
  await wizard.getByRole('button', { name: 'Connect & Sync' }).click()
  await page.getByText('Google Sheet connected! Syncing products…').waitFor()
  await page.getByText('Synced Just now').waitFor()
  await page.reload()
  await searchProducts(page, 'Voltix Braided')
  await rowOf(page, 'Voltix Braided USB-C Cable 3m').waitFor()
  await page.screenshot({ path: `${shotsDir}/imports-synced.png` })
})

// A workbook as a spreadsheet program saves it: prices formatted "#,##0.00", a barcode typed as a number,
// emoji written as character references in the shared strings; and a CSV of semicolons and decimal commas.
function writtenFiles() {
  const dir = mkdtempSync(join(tmpdir(), 'products-files-e2e-'))
  const stamp = Date.now()
  const sheet = XLSX.utils.aoa_to_sheet([
    ['Name', 'SKU', 'Barcode', 'Price', 'Stock'],
    [`Emoji ☕ mug 😀 ${stamp}`, `EMO-${stamp}`, 4006381000000 + (stamp % 1000000), 1234.5, 3],
    [`Flag 🇵🇰 ${stamp}`, `FLG-${stamp}`, '', 2500, 1],
    [`Broken price ${stamp}`, `BRK-${stamp}`, '', 'abc', 1],
  ])
  sheet.D2.z = '#,##0.00'
  sheet.D3.z = '#,##0.00'
  const book = XLSX.utils.book_new()
  XLSX.utils.book_append_sheet(book, sheet, 'Sheet1')
  const zip = XLSX.CFB.read(new Uint8Array(XLSX.write(book, { type: 'array', bookType: 'xlsx', bookSST: true })), { type: 'array' })
  const at = zip.FullPaths.findIndex((path) => path.endsWith('/xl/sharedStrings.xml'))
  const xml = new TextDecoder().decode(zip.FileIndex[at].content)
  zip.FileIndex[at].content = new TextEncoder().encode(Array.from(xml, (ch) => (ch.codePointAt(0) > 0xffff ? `&#${ch.codePointAt(0)};` : ch)).join(''))
  const xlsx = join(dir, 'catalogue.xlsx')
  writeFileSync(xlsx, XLSX.CFB.write(zip, { fileType: 'zip', type: 'buffer' }))
  const csv = join(dir, 'preise.csv')
  const german = XLSX.utils.aoa_to_sheet([
    ['Name', 'SKU', 'Price', 'Cost'],
    [`Kaffee ${stamp}`, `KAF-${stamp}`, '3,50', '1,20'],
  ])
  writeFileSync(csv, '\ufeff' + XLSX.utils.sheet_to_csv(german, { FS: ';', RS: '\r\n' }))
  return { stamp, xlsx, csv }
}

test('files saved by spreadsheet programs import the values they hold', async () => {
  const page = await newPage(browser)
  await signIn(page, demo.owner)
  await page.goto(baseUrl + '/admin/products')
  await page.getByRole('heading', { name: 'Products' }).waitFor()
  const { stamp, xlsx, csv } = writtenFiles()
  const dialog = page.getByRole('dialog', { name: 'Import Products' })
  const importFile = async (file, result) => {
    await page.getByRole('button', { name: 'Import', exact: true }).click()
    await dialog.waitFor()
    await dialog.getByTestId('product-import-file').setInputFiles(file)
    await dialog.getByRole('button', { name: 'Import Products' }).click()
    await dialog.getByText(result).waitFor()
  }
  await importFile(xlsx, '2 products imported successfully')
  await dialog.getByText('• Row 4: Price "abc" is not a number').waitFor()
  await page.screenshot({ path: `${shotsDir}/imports-real-files.png` })
  await dialog.getByRole('button', { name: 'Close' }).first().click()
  await importFile(csv, '1 product imported successfully')
  await dialog.getByRole('button', { name: 'Close' }).first().click()

  const stored = async (sku) => (await pageApi(page, 'GET', `/admin/products?limit=5&search=${sku}`)).body.data[0]
  const mug = await stored(`EMO-${stamp}`)
  assert.equal(mug.name, `Emoji ☕ mug 😀 ${stamp}`)
  assert.equal(Number(mug.price), 1234.5)
  assert.equal(mug.barcode, String(4006381000000 + (stamp % 1000000)))
  const flag = await stored(`FLG-${stamp}`)
  assert.equal(flag.name, `Flag 🇵🇰 ${stamp}`)
  assert.equal(Number(flag.price), 2500)
  assert.equal(await stored(`BRK-${stamp}`), undefined)
  const coffee = await stored(`KAF-${stamp}`)
  assert.equal(Number(coffee.price), 3.5)
  assert.equal(Number(coffee.cost), 1.2)
})

test('the cashier gets no import and the server refuses one', async () => {
  const page = await newPage(browser)
  await signIn(page, demo.cashier)
  await page.goto(baseUrl + '/admin/products')
  await page.getByText('Access Denied').or(page.getByRole('heading', { name: 'Products' })).first().waitFor()
  assert.equal(await page.getByRole('button', { name: 'Import', exact: true }).count(), 0)
  const answer = await pageApi(page, 'POST', '/admin/products/import', { rows: [{ name: 'Sneaky' }] })
  assert.equal(answer.status, 403)
})
