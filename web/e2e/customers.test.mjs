// The customers page as the owner uses it: import the template, find a customer by phone, edit it, and
// undo the import from the history.
import { test, after, before } from 'node:test'
import assert from 'node:assert/strict'
import { mkdtempSync } from 'node:fs'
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
