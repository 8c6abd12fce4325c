// Test helpers of the project page's tabs: the page at a path over a store the test makes (the app's, which an
// area's helper cannot import itself), signed in with codes.
import { createMemoryRouter, RouterProvider } from 'react-router'
import type { Store } from '@reduxjs/toolkit'
import { renderPage } from '@core/pageTesting'
import ProjectDetailPage from './ProjectDetailPage'
import type { ProjectProfitLoss } from './projectsSlice'

export function renderDetail(makeStore: () => Store, path: string, codes: string[] = [], role = 'admin') {
  localStorage.setItem('pos_access_token', 'token')
  localStorage.setItem('pos_user', JSON.stringify({ id: 'me', name: 'Me', role, permissionCodes: codes }))
  const router = createMemoryRouter([{ path: '/admin/projects/:id', element: <ProjectDetailPage /> }], { initialEntries: [path] })
  return renderPage(<RouterProvider router={router} />, makeStore())
}

/** A P&L answer of one project with no entries but those given. */
export function plOf(project: ProjectProfitLoss['project'], entries: Partial<ProjectProfitLoss> = {}): ProjectProfitLoss {
  return {
    project,
    incomes: [],
    expenses: [],
    callCenterEntries: [],
    categoryEntries: [],
    milestoneIncomeUSD: 0,
    milestonePendingUSD: 0,
    ...entries,
  }
}
