// Internal jobs and tasks in the browser: the demo technician (no task rights of his own) moves his tasks
// at "/staff/tasks" until one is completed and loses its select; he applies to an open job, and after a
// reload a second application shows the server's refusal in the dialog; the owner finds both applications
// and decides on one, and posts a job that the board then lists.
import { test, after, before } from 'node:test'
import assert from 'node:assert/strict'
import { launch, newPage, shotsDir, demo, signIn, pageApi, baseUrl } from './lib.mjs'

let browser
before(async () => {
  browser = await launch()
})
after(async () => {
  await browser?.close()
})

const taskCard = (page, title) => page.getByTestId('task-card').filter({ hasText: title })
const jobCard = (page, title) => page.getByTestId('job-card').filter({ hasText: title })

test('the assignee moves his tasks at /staff/tasks', async () => {
  const page = await newPage(browser)
  await signIn(page, demo.technician)
  await page.goto(baseUrl + '/staff/tasks')
  await page.getByRole('heading', { name: 'My Tasks' }).waitFor()
  const restock = taskCard(page, 'Restock phone cases')
  await restock.getByTestId('task-status').getByText('Pending').waitFor()
  await restock.getByText('From: Morgan Manager').waitFor()
  await page.screenshot({ path: `${shotsDir}/jobs-my-tasks.png`, fullPage: true })

  await restock.getByLabel('Status of Restock phone cases').selectOption('in_progress')
  await restock.getByTestId('task-status').getByText('In Progress').waitFor()

  const chargers = taskCard(page, 'Test returned chargers')
  await chargers.getByLabel('Status of Test returned chargers').selectOption('completed')
  await chargers.getByTestId('task-status').getByText('Completed').waitFor()
  assert.equal(await chargers.getByRole('combobox').count(), 0)

  // The server kept both changes; the chips filter the list.
  await page.reload()
  await taskCard(page, 'Restock phone cases').getByTestId('task-status').getByText('In Progress').waitFor()
  await page.getByRole('button', { name: 'Completed', exact: true }).click()
  await taskCard(page, 'Test returned chargers').waitFor()
  assert.equal(await taskCard(page, 'Restock phone cases').count(), 0)
  const tasks = await pageApi(page, 'GET', '/admin/tasks')
  const byTitle = Object.fromEntries(tasks.body.data.map((t) => [t.title, t.status]))
  assert.equal(byTitle['Restock phone cases'], 'in_progress')
  assert.equal(byTitle['Test returned chargers'], 'completed')
  // A completed task stays completed.
  const done = tasks.body.data.find((t) => t.title === 'Test returned chargers')
  assert.equal((await pageApi(page, 'PATCH', `/admin/tasks/${done.id}/status`, { status: 'pending' })).status, 409)
  await page.screenshot({ path: `${shotsDir}/jobs-my-tasks-completed.png`, fullPage: true })
  await page.context().close()
})

test('applying twice shows the refusal; the owner decides and posts', async () => {
  const page = await newPage(browser)
  await signIn(page, demo.technician)
  await page.goto(baseUrl + '/staff/job-board')
  await page.getByRole('heading', { name: 'Internal Job Board' }).waitFor()
  const job = jobCard(page, 'Senior Sales Associate')
  await job.waitFor()
  assert.equal(await jobCard(page, 'Inventory Coordinator').count(), 0)

  await job.getByRole('button', { name: 'Apply Now' }).click()
  const dialog = page.getByRole('dialog', { name: 'Apply — Senior Sales Associate' })
  await dialog.getByLabel(/Cover Letter/).fill('I fix what customers break.')
  await dialog.getByRole('button', { name: 'Submit Application' }).click()
  await dialog.waitFor({ state: 'detached' })
  await job.getByText('Applied').waitFor()

  // A fresh visit forgets the applied state; the server does not.
  await page.reload()
  await jobCard(page, 'Senior Sales Associate').getByRole('button', { name: 'Apply Now' }).click()
  await dialog.getByRole('button', { name: 'Submit Application' }).click()
  await dialog.getByRole('alert').getByText('You have already applied for this job').waitFor()
  await page.screenshot({ path: `${shotsDir}/jobs-apply-refused.png` })
  await dialog.getByRole('button', { name: 'Cancel' }).click()
  await page.context().close()

  const owner = await newPage(browser)
  await signIn(owner, demo.owner)
  await owner.goto(baseUrl + '/admin/internal-jobs')
  await owner.getByRole('heading', { name: 'Internal Job Board' }).waitFor()
  await jobCard(owner, 'Inventory Coordinator').getByText('closed').waitFor()
  await jobCard(owner, 'Senior Sales Associate').getByRole('button', { name: 'Applications' }).click()
  const apps = owner.getByRole('dialog', { name: /Applications — Senior Sales Associate/ })
  await apps.getByText('Casey Cashier').waitFor()
  const tech = apps.getByTestId('application').filter({ hasText: 'Taylor Technician' })
  await tech.getByText('I fix what customers break.').waitFor()
  await tech.getByRole('combobox').selectOption('accepted')
  await tech.getByText('accepted', { exact: true }).waitFor()
  await owner.screenshot({ path: `${shotsDir}/jobs-applications.png` })
  await apps.getByRole('button', { name: 'Close' }).click()
  await apps.waitFor({ state: 'detached' })

  await owner.getByRole('button', { name: 'Post Job' }).click()
  const post = owner.getByRole('dialog', { name: 'Post Internal Job' })
  const submit = post.getByRole('button', { name: 'Post Job' })
  await post.getByLabel('Title *').fill('Repair Lead')
  assert.equal(await submit.isDisabled(), true)
  await post.getByLabel('Description *').fill('Leads the repair desk.')
  await submit.click()
  await post.waitFor({ state: 'detached' })
  await jobCard(owner, 'Repair Lead').getByText('open').waitFor()
  await owner.screenshot({ path: `${shotsDir}/jobs-admin.png`, fullPage: true })

  const list = await pageApi(owner, 'GET', '/admin/internal-jobs')
  const open = list.body.data.find((j) => j.title === 'Senior Sales Associate')
  const decided = await pageApi(owner, 'GET', `/admin/internal-jobs/${open.id}/applications`)
  assert.equal(decided.body.data.find((a) => a.applicant.name === 'Taylor Technician').status, 'accepted')
  await owner.context().close()
})
