// The customers page as the owner uses it: import the template, find a customer by phone, edit it, and
// undo the import from the history.
import { test, after, before } from 'node:test'
import assert from 'node:assert/strict'
import { mkdtempSync, readFileSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import { launch, newPage, baseUrl, shotsDir, demo, signIn } from './lib.mjs'

let browser
before(async () => {
  browser = await launch()
})
after(async () => {
  await browser?.close()
})

const rowOf = (page, name) => page.getByRole('row').filter({ hasText: name })

test('the owner imports the template, finds a customer by phone, edits it and undoes the import', async () => {
  const page = await newPage(browser)
  await signIn(page, demo.owner)
  await page.goto(baseUrl + '/admin/customers')
  await page.getByRole('heading', { name: 'Customers' }).waitFor()
  await rowOf(page, 'Ayesha Khan').waitFor()
  await page.screenshot({ path: `${shotsDir}/customers-list.png` })

  // The template comes from the dialog itself and goes straight back in.
  await page.getByRole('button', { name: 'Import' }).click()
  const dialog = page.getByRole('dialog', { name: 'Import Customers from Excel / CSV' })
  await dialog.waitFor()
  const [download] = await Promise.all([
    page.waitForEvent('download'),
    dialog.getByRole('button', { name: 'Download Template' }).click(),
  ])
  assert.equal(download.suggestedFilename(), 'customers_import_template.xlsx')
  const file = join(mkdtempSync(join(tmpdir(), 'customers-e2e-')), download.suggestedFilename())
  await download.saveAs(file)
  await dialog.getByTestId('customer-import-file').setInputFiles(file)
  await dialog.getByText('2 customers ready to import').waitFor()
  await dialog.getByText('from customers_import_template.xlsx').waitFor()
  await page.screenshot({ path: `${shotsDir}/customers-import-preview.png` })
  await dialog.getByRole('button', { name: 'Import 2 Customers' }).click()
  await page.getByText('2 customers imported successfully').waitFor()
  await dialog.waitFor({ state: 'hidden' })
  await rowOf(page, 'John Doe').waitFor()
  await rowOf(page, 'Jane Smith').waitFor()

  // Typed as a person reads it out, with spaces.
  await page.getByPlaceholder('Search by name, phone, or email...').fill('7911 123456')
  await rowOf(page, 'John Doe').waitFor({ state: 'detached' })
  await rowOf(page, 'Jane Smith').waitFor()
  assert.equal(await rowOf(page, 'Ayesha Khan').count(), 0)
  assert.match(await rowOf(page, 'Jane Smith').innerText(), /CUST-002/)
  await page.screenshot({ path: `${shotsDir}/customers-search-phone.png` })

  await page.getByRole('button', { name: 'Actions for Jane Smith' }).click()
  await page.getByRole('menuitem', { name: 'Edit' }).click()
  const edit = page.getByRole('dialog', { name: 'Edit Customer' })
  await edit.getByPlaceholder('Enter customer name').fill('Jane Smith-Baker')
  await edit.getByPlaceholder('Internal notes').fill('Moved to the loyalty list')
  await page.screenshot({ path: `${shotsDir}/customers-edit.png` })
  await edit.getByRole('button', { name: 'Update Customer' }).click()
  await page.getByText('Customer updated').waitFor()
  await rowOf(page, 'Jane Smith-Baker').waitFor()

  await page.getByRole('button', { name: 'Clear search' }).click()
  await rowOf(page, 'Ayesha Khan').waitFor()
  await page.getByRole('button', { name: 'History' }).click()
  const batch = page.getByRole('listitem').filter({ hasText: 'customers_import_template.xlsx' })
  await batch.waitFor()
  assert.match(await batch.innerText(), /2 rows/)
  await page.screenshot({ path: `${shotsDir}/customers-history.png` })
  await batch.getByRole('menuitem', { name: 'Delete' }).click()
  const confirm = page.getByRole('dialog', { name: 'Delete Import Batch' })
  await confirm.getByText('This will soft-delete all 2 records imported in this batch.').waitFor()
  await confirm.getByRole('button', { name: 'Delete' }).click()
  await page.getByText('Import batch deleted — 2 records removed').waitFor()
  await rowOf(page, 'Jane Smith-Baker').waitFor({ state: 'detached' })
  assert.equal(await rowOf(page, 'John Doe').count(), 0)
  // The customers that were there before the import stay.
  await rowOf(page, 'Ayesha Khan').waitFor()
  await rowOf(page, 'Walk-in Regular').waitFor()
  await page.screenshot({ path: `${shotsDir}/customers-after-undo.png` })
})

test('a file with a nameless row lists the issue and sends only the named rows; a non-spreadsheet is refused', async () => {
  const page = await newPage(browser, { colorScheme: 'dark' })
  await signIn(page, demo.owner)
  await page.goto(baseUrl + '/admin/customers')
  await page.getByRole('button', { name: 'Import' }).click()
  const dialog = page.getByRole('dialog', { name: 'Import Customers from Excel / CSV' })
  const input = dialog.getByTestId('customer-import-file')
  await input.setInputFiles({
    name: 'walk-ins.csv',
    mimeType: 'text/csv',
    buffer: Buffer.from('Full Name,Mobile,Notes\nNadia Noor,+447911123457,Pays by card\n,+447911123458,no name\n'),
  })
  await dialog.getByText('1 issue found').waitFor()
  await dialog.getByText('Row 3: "name" is required but missing').waitFor()
  await dialog.getByText('1 customer ready to import').waitFor()
  await page.screenshot({ path: `${shotsDir}/customers-import-issues-dark.png` })
  await dialog.getByRole('button', { name: 'Import 1 Customer' }).click()
  await page.getByText('1 customer imported successfully').waitFor()
  await rowOf(page, 'Nadia Noor').waitFor()

  await page.getByRole('button', { name: 'Import' }).click()
  await input.setInputFiles({ name: 'scan.xlsx', mimeType: 'application/pdf', buffer: Buffer.from('%PDF-1.4 not a sheet') })
  await dialog.getByText('Could not read the file. Please upload a valid .xlsx, .xls, or .csv file.').waitFor()
  assert.equal(await dialog.getByRole('button', { name: 'Import 0 Customers' }).isDisabled(), true)
})

test('a UTF-8 CSV keeps its accents, with or without a byte-order mark, and so does the export read back', async () => {
  const page = await newPage(browser)
  await signIn(page, demo.owner)
  await page.goto(baseUrl + '/admin/customers')
  await page.getByRole('heading', { name: 'Customers' }).waitFor()
  const dialog = page.getByRole('dialog', { name: 'Import Customers from Excel / CSV' })
  const csv = 'Name,Phone,Notes\nFrançois Émile,+33612345678,Crème brûlée\nZoë Ångström,+46701234567,\n'
  const files = [
    { name: 'accents.csv', buffer: Buffer.from(csv, 'utf8') },
    { name: 'accents-bom.csv', buffer: Buffer.concat([Buffer.from([0xef, 0xbb, 0xbf]), Buffer.from(csv, 'utf8')]) },
  ]
  for (const [i, file] of files.entries()) {
    await page.getByRole('button', { name: 'Import' }).click()
    await dialog.getByTestId('customer-import-file').setInputFiles({ ...file, mimeType: 'text/csv' })
    await dialog.getByText('2 customers ready to import').waitFor()
    await dialog.getByRole('cell', { name: 'François Émile', exact: true }).waitFor()
    await dialog.getByRole('cell', { name: 'Crème brûlée', exact: true }).waitFor()
    if (i === 0) {
      await page.screenshot({ path: `${shotsDir}/customers-import-accents.png` })
      await dialog.getByRole('button', { name: 'Import 2 Customers' }).click()
      await page.getByText('2 customers imported successfully').waitFor()
    } else {
      await dialog.getByRole('button', { name: 'Cancel' }).click()
    }
    await dialog.waitFor({ state: 'hidden' })
  }
  await rowOf(page, 'François Émile').waitFor()
  await rowOf(page, 'Zoë Ångström').waitFor()

  // The page's export, read back by the import, shows the same names.
  const [download] = await Promise.all([page.waitForEvent('download'), page.getByRole('button', { name: 'Export' }).click()])
  const exported = join(mkdtempSync(join(tmpdir(), 'customers-export-')), 'customers.csv')
  await download.saveAs(exported)
  // The export marks a leading "+" against formula injection; the import reads it back as the number.
  assert.match(readFileSync(exported, 'utf8'), /François Émile,'?\+33612345678/)
  await page.getByRole('button', { name: 'Import' }).click()
  await dialog.getByTestId('customer-import-file').setInputFiles(exported)
  await dialog.getByRole('cell', { name: 'François Émile', exact: true }).waitFor()
  await dialog.getByRole('cell', { name: '+33612345678', exact: true }).waitFor()
  assert.equal(await dialog.getByText('Ã').count(), 0)
  await page.screenshot({ path: `${shotsDir}/customers-import-export-roundtrip.png` })
  await dialog.getByRole('button', { name: 'Cancel' }).click()

  // Clean up: the import batch goes with its customers.
  await page.getByRole('button', { name: 'History' }).click()
  const batch = page.getByRole('listitem').filter({ hasText: 'accents.csv' })
  await batch.getByRole('menuitem', { name: 'Delete' }).click()
  await page.getByRole('dialog', { name: 'Delete Import Batch' }).getByRole('button', { name: 'Delete' }).click()
  await rowOf(page, 'François Émile').waitFor({ state: 'detached' })
})

test('a file of 2,500 customers goes in as requests of a thousand, all in one import batch', async () => {
  const page = await newPage(browser)
  await signIn(page, demo.owner)
  await page.goto(baseUrl + '/admin/customers')
  await page.getByRole('heading', { name: 'Customers' }).waitFor()
  const sent = []
  const answers = []
  page.on('request', (request) => {
    if (new URL(request.url()).pathname === '/api/v1/admin/customers/import') sent.push(request.postDataJSON())
  })
  page.on('response', (response) => {
    if (new URL(response.url()).pathname === '/api/v1/admin/customers/import') answers.push(response.json())
  })
  const lines = Array.from({ length: 2500 }, (_, i) => `Bulk Person ${i + 1},+1202555${String(i).padStart(4, '0')},bulk${i + 1}@e2e.tolvaro.test`)
  await page.getByRole('button', { name: 'Import' }).click()
  const dialog = page.getByRole('dialog', { name: 'Import Customers from Excel / CSV' })
  await dialog.getByTestId('customer-import-file').setInputFiles({
    name: 'bulk.csv',
    mimeType: 'text/csv',
    buffer: Buffer.from(['Name,Phone,Email', ...lines].join('\n')),
  })
  await dialog.getByText('2,500 customers ready to import').waitFor()
  await dialog.getByText('Showing first 50 of 2,500 rows').waitFor()
  await page.screenshot({ path: `${shotsDir}/customers-import-large-preview.png` })
  await dialog.getByRole('button', { name: 'Import 2,500 Customers' }).click()
  await dialog.waitFor({ state: 'hidden' })

  assert.deepEqual(sent.map((b) => b.rows.length), [1000, 1000, 500])
  // The closing message sums the three answers (the server skips a row that matches a demo customer).
  const counts = (await Promise.all(answers)).map((a) => a.data)
  const imported = counts.reduce((n, c) => n + c.imported, 0)
  const skipped = counts.reduce((n, c) => n + c.skipped, 0)
  assert.equal(imported + skipped, 2500)
  const grouped = (n) => n.toLocaleString('en-US')
  await page.getByText(`${grouped(imported)} customers imported successfully${skipped ? `, ${grouped(skipped)} skipped` : ''}`).waitFor()
  assert.equal(sent[0].batchId, undefined)
  assert.ok(sent[1].batchId, 'the second request names the batch')
  assert.equal(sent[2].batchId, sent[1].batchId)
  assert.ok(sent.every((b) => b.filename === 'bulk.csv'))

  await page.getByRole('button', { name: 'History' }).click()
  const batch = page.getByRole('listitem').filter({ hasText: 'bulk.csv' })
  await batch.waitFor()
  assert.equal(await batch.count(), 1)
  assert.ok((await batch.innerText()).includes(`${imported} rows`), await batch.innerText())
  await page.screenshot({ path: `${shotsDir}/customers-import-large-history.png` })
  await batch.getByRole('menuitem', { name: 'Delete' }).click()
  await page.getByRole('dialog', { name: 'Delete Import Batch' }).getByRole('button', { name: 'Delete' }).click()
  await page.getByText(`Import batch deleted — ${imported} records removed`).waitFor()
})
