// The first paint of the HR lists, before any effect has run or any answer arrived: the loading state,
// never the empty text.
import { renderToString } from 'react-dom/server'
import { Provider } from 'react-redux'
import { MemoryRouter } from 'react-router'
import { describe, expect, it } from 'vitest'
import { createStoreWith } from '@core/store'
import departmentsReducer from './overview/departmentsSlice'
import DepartmentsPage from './overview/DepartmentsPage'
import claimsReducer from './money/claimsSlice'
import ClaimsPage from './money/ClaimsPage'
import announcementsReducer from './noticeboards/announcementsSlice'
import AnnouncementsPage from './noticeboards/AnnouncementsPage'
import finesReducer from './money/finesSlice'
import FinesPage from './money/FinesPage'
import salaryAdvancesReducer from './money/salaryAdvancesSlice'
import SalaryAdvancesPage from './money/SalaryAdvancesPage'
import payrollReducer from './payroll/payrollSlice'

function firstPaint(page: React.ReactElement): string {
  localStorage.setItem('pos_user', JSON.stringify({ id: 'me', name: 'Me', role: 'admin' }))
  const store = createStoreWith({
    admin: {
      departments: departmentsReducer,
      claims: claimsReducer,
      announcements: announcementsReducer,
      fines: finesReducer,
      salaryAdvances: salaryAdvancesReducer,
      payroll: payrollReducer,
    },
  })
  return renderToString(
    <Provider store={store}>
      <MemoryRouter>{page}</MemoryRouter>
    </Provider>,
  )
}

describe('the first paint of a list', () => {
  it.each([
    ['departments', <DepartmentsPage />, 'No departments yet'],
    ['claims', <ClaimsPage />, 'No claims found'],
    ['announcements', <AnnouncementsPage />, 'No announcements yet'],
    ['fines', <FinesPage />, 'No fines recorded yet'],
    ['salary advances', <SalaryAdvancesPage />, 'No salary advances recorded yet'],
  ])('%s shows its loading state, not its empty text', (_, page, empty) => {
    const html = firstPaint(page)
    expect(html).not.toContain(empty)
    expect(html).toMatch(/aria-label="Loading"|data-table-skeleton|animate-pulse/)
  })
})
