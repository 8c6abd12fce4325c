import { describe, expect, it } from 'vitest'
import {
  emptyProjectForm,
  formFromProject,
  formIncomeMode,
  listCategories,
  listSums,
  matchesSearch,
  projectBody,
  roiText,
  withCategory,
  type ProjectForm,
} from './projectList'
import type { Project } from './projectsSlice'

const project = (over: Partial<Project>): Project => ({ id: 'p', name: 'P', status: 'Active', ...over })

describe('roiText', () => {
  it.each([
    [{ profit: 45, totalExpense: 55 }, '81.8%', false],
    [{ profit: -10, totalExpense: 40 }, '-25.0%', true],
    [{ profit: 0, totalExpense: 40 }, '0.0%', false],
    [{ profit: 880, totalExpense: 0 }, '—', false], // profit without expense
    [{ profit: -5, totalExpense: undefined }, '—', false],
  ])('%o reads %s', (figures, text, negative) => {
    expect(roiText(figures)).toEqual({ text, negative })
  })
})

describe('listSums', () => {
  it('adds every loaded project, missing totals as 0', () => {
    expect(
      listSums([
        project({ totalIncome: 100, totalExpense: 55, profit: 45, companyEarning: 9 }),
        project({ totalIncome: 1000, totalExpense: 120, profit: 880, companyEarning: 0 }),
        project({}),
      ]),
    ).toEqual({ income: 1100, expense: 175, profit: 925, companyEarning: 9 })
  })
})

describe('matchesSearch', () => {
  const p = project({
    name: 'Northwind Store',
    projectClient: { id: 'c', name: 'Harbour Traders' },
    marketplace: 'Own web shop',
    accountCode: 'ACC-001',
    category: 'graphic_design',
  })
  it.each([
    ['northwind', true],
    ['HARBOUR', true],
    ['web shop', true],
    ['acc-0', true],
    ['branding', true], // the category label
    ['  ', true],
    ['video', false],
  ])('"%s" → %s', (text, hit) => {
    expect(matchesSearch(p, text)).toBe(hit)
  })
  it('reads a project without category as e-commerce and without client as none', () => {
    expect(matchesSearch(project({ name: 'X' }), 'e-commerce')).toBe(true)
    expect(matchesSearch(project({ name: 'X' }), 'no client')).toBe(false)
  })
})

describe('listCategories', () => {
  it('offers the categories only when the projects span two or more, in label order', () => {
    expect(listCategories([project({}), project({ category: 'ecommerce' })])).toEqual([])
    expect(listCategories([project({ category: 'seo' }), project({}), project({ category: 'call_center' })])).toEqual([
      { key: 'call_center', label: 'Call Center' },
      { key: 'ecommerce', label: 'E-commerce' },
      { key: 'seo', label: 'SEO' },
    ])
  })
})

describe('the project form', () => {
  const filled: ProjectForm = {
    ...emptyProjectForm,
    name: ' Shop ',
    category: 'ecommerce',
    marketplace: 'Own web shop',
    serviceCharge: '12.5',
    estimatedBudget: '0',
    assigneeIds: ['u1'],
  }

  it('leaves empty texts and numbers out of a new project, but always sends the three keys', () => {
    expect(projectBody(filled, false)).toEqual({
      name: 'Shop',
      status: 'Active',
      marketplace: 'Own web shop',
      serviceCharge: 12.5,
      estimatedBudget: 0,
      isMilestone: false,
      category: 'ecommerce',
      assigneeIds: ['u1'],
    })
    expect(projectBody(emptyProjectForm, false)).toEqual({ status: 'Active', isMilestone: false, category: 'ecommerce', assigneeIds: [] })
  })

  it('sends each emptied field of a change as null and an empty income mode as ""', () => {
    const body = projectBody({ ...filled, marketplace: '', serviceCharge: '' }, true)
    expect(body).toMatchObject({ name: 'Shop', marketplace: null, serviceCharge: null, endDate: null, projectClientId: null })
    expect(body).toMatchObject({ monthlyRevenuePlan: null, description: null, incomeMode: '', estimatedBudget: 0 })
  })

  it('keeps fields the category hides', () => {
    const moved = withCategory(filled, 'graphic_design')
    expect(projectBody(moved, true)).toMatchObject({ category: 'graphic_design', marketplace: 'Own web shop', serviceCharge: 12.5 })
  })

  it('takes the new category’s income mode after a switch', () => {
    const milestone = { ...withCategory(emptyProjectForm, 'graphic_design'), incomeMode: 'milestone' }
    expect(formIncomeMode(milestone)).toBe('milestone')
    const switched = withCategory(milestone, 'video_editing')
    expect(switched.incomeMode).toBe('')
    expect(formIncomeMode(switched)).toBe('fixed')
    expect(formIncomeMode(withCategory(milestone, 'seo'))).toBe('recurring')
    expect(projectBody(withCategory(milestone, 'seo'), true).incomeMode).toBe('')
  })

  it('fills from a listed project with plain decimals, the client id and the assignees', () => {
    const form = formFromProject(
      project({
        name: 'Logo',
        category: 'graphic_design',
        incomeMode: 'fixed',
        estimatedBudget: '1000.50',
        serviceCharge: 0,
        projectClient: { id: 'c1', name: 'Cafe' },
        assignees: [{ id: 'u1', name: 'A' }, { id: 'u2' }],
        isMilestone: false,
      }),
    )
    expect(form).toMatchObject({
      estimatedBudget: '1000.5',
      serviceCharge: '0',
      monthlyRevenuePlan: '',
      projectClientId: 'c1',
      assigneeIds: ['u1', 'u2'],
      incomeMode: 'fixed',
      endDate: '',
    })
  })
})
