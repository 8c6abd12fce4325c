// The studio's project board: the owner adds a column and a task for the project manager on the store's
// Board tab, drags the card into the new column and finds it there after a reload; the board page
// preselects the first project.
import { test, after, before } from 'node:test'
import assert from 'node:assert/strict'
import { launch, newPage, baseUrl, signIn, pageApi, dragOnto } from './lib.mjs'

const owner = 'studio@demo.tolvaro.test'

let browser
before(async () => {
  browser = await launch()
})
after(async () => {
  await browser?.close()
})

const column = (page, name) => page.getByRole('region', { name: `Column ${name}` })

test('the owner adds a column and a task on the store board and drags the card across', async () => {
  const page = await newPage(browser)
  await signIn(page, owner)
  const projects = (await pageApi(page, 'GET', '/admin/projects')).body.data
  const store = projects.find((p) => p.name === 'Northwind Online Store')
  assert.ok(store)

  await page.goto(`${baseUrl}/admin/projects/${store.id}`)
  await page.getByRole('tab', { name: 'Board' }).click()
  await column(page, 'To Do').waitFor()

  await page.getByRole('button', { name: 'Add column' }).click()
  const columnDialog = page.getByRole('dialog', { name: 'Add Column' })
  await columnDialog.getByLabel('Column Name').fill('In Review')
  await columnDialog.getByRole('button', { name: 'Add' }).click()
  await page.getByText('Column added').waitFor()
  await column(page, 'In Review').waitFor()

  await column(page, 'To Do').getByRole('button', { name: 'Add task' }).click()
  const taskDialog = page.getByRole('dialog', { name: 'Add Task' })
  await taskDialog.getByLabel('Title').fill('Check the product copy')
  await taskDialog.getByLabel('Priority').selectOption('high')
  await taskDialog.getByLabel('Assign To').selectOption({ label: 'Parker Manager' })
  await taskDialog.getByRole('button', { name: 'Add' }).click()
  await page.getByText('Task added').waitFor()
  const card = column(page, 'To Do').getByRole('listitem', { name: 'Task Check the product copy' })
  await card.getByText('Parker Manager').waitFor()

  await dragOnto(page, card, column(page, 'In Review'))
  const moved = column(page, 'In Review').getByRole('listitem', { name: 'Task Check the product copy' })
  await moved.waitFor()
  assert.equal(await column(page, 'To Do').getByRole('listitem', { name: 'Task Check the product copy' }).count(), 0)

  await page.reload()
  await page.getByRole('tab', { name: 'Board' }).click()
  await moved.waitFor()
  await moved.getByText('High').waitFor()
  await moved.getByText('Parker Manager').waitFor()
})

test('the board page preselects the first project and shows its board', async () => {
  const page = await newPage(browser)
  await signIn(page, owner)
  const projects = (await pageApi(page, 'GET', '/admin/projects')).body.data
  await page.goto(`${baseUrl}/admin/kanban-board`)
  await page.getByRole('heading', { name: 'Board' }).waitFor()
  const picker = page.getByLabel('Project')
  await page.waitForFunction((id) => document.querySelector('#kanban-project')?.value === id, projects[0].id)
  assert.equal(await picker.locator('option:checked').textContent(), projects[0].name)
  await column(page, 'To Do').waitFor()

  const website = projects.find((p) => p.name === 'Clinic Booking Website')
  await picker.selectOption(website.id)
  await page.getByRole('listitem', { name: 'Task Build the booking calendar' }).waitFor()
})
