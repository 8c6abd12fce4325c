import { describe, expect, it } from 'vitest'
import {
  availableTablesText,
  itemsSummary,
  orderActions,
  orderFigures,
  orderItemsProblem,
  ordersWithStatus,
  orderTitle,
  pageAfterDelete,
  parseOrderItems,
  wholeFromOne,
  type RestaurantOrder,
} from './restaurantRules'

const order = (id: string, status: string, tableNumber: number | null = null): RestaurantOrder => ({
  id,
  orderNumber: `ORD-${id}`,
  tableId: null,
  table: tableNumber === null ? null : { tableNumber },
  items: [],
  notes: '',
  status,
  total: 0,
  createdAt: null,
})

describe('parseOrderItems', () => {
  it.each([
    ['2x Garlic Bread, Soup, 3 Iced Tea', [[2, 'Garlic Bread'], [1, 'Soup'], [3, 'Iced Tea']]],
    ['2X Burger', [[2, 'Burger']]],
    ['  4x   Grilled  Salmon  ', [[4, 'Grilled  Salmon']]],
    ['Soup,, ,  Tea ,', [[1, 'Soup'], [1, 'Tea']]],
    ['10 Wings', [[10, 'Wings']]],
    ['2xBurger', [[1, '2xBurger']]], // no blank after the quantity: the whole piece is the name
    ['x2 Burger', [[1, 'x2 Burger']]],
    ['7up', [[1, '7up']]],
    ['0x Soup', [[0, 'Soup']]],
    ['', []],
    [' , ,', []],
  ])('%j', (text, want) => {
    expect(parseOrderItems(text)).toEqual(want.map(([quantity, name]) => ({ quantity, name, price: '0' })))
  })

  it('refuses what cannot be ordered', () => {
    expect(orderItemsProblem(parseOrderItems(' , '))).toBe('Enter at least one item')
    expect(orderItemsProblem(parseOrderItems('Tea, 0 Soup'))).toBe('The quantity of "Soup" must be at least 1')
    expect(orderItemsProblem(parseOrderItems('2x Tea'))).toBeNull()
  })
})

describe('orders', () => {
  const mixed = [order('1', 'Ready'), order('2', 'Pending'), order('3', 'ready'), order('4', 'Served'), order('5', 'Preparing')]

  it.each([
    ['Ready', ['1', '3']],
    ['Pending', ['2']],
    ['Cancelled', []],
    ['all', ['1', '2', '3', '4', '5']],
  ])('the %s filter keeps only its orders whatever the server sent', (filter, ids) => {
    expect(ordersWithStatus(mixed, filter).map((o) => o.id)).toEqual(ids)
  })

  it('counts the figures over the loaded orders', () => {
    expect(orderFigures(mixed)).toEqual({ preparing: 2, ready: 2, served: 1 })
  })

  it.each([
    ['Pending', ['Mark Ready', 'Cancel']],
    ['preparing', ['Mark Ready', 'Cancel']],
    ['Ready', ['Mark Served', 'Cancel']],
    ['Served', []],
    ['CANCELLED', []],
  ])('%s offers %j', (status, labels) => {
    expect(orderActions(status).map((a) => a.label)).toEqual(labels)
  })

  it('titles and summarises', () => {
    expect(orderTitle(order('7', 'Pending', 4))).toBe('ORD-7 - Table 4')
    expect(orderTitle(order('8', 'Pending'))).toBe('ORD-8 - Table —')
    expect(itemsSummary([{ quantity: 2, name: 'Soup', price: '5' }, { quantity: 1, name: 'Tea', price: '1' }])).toBe('2x Soup, 1x Tea')
    expect(itemsSummary('two soups')).toBe('two soups')
  })
})

describe('figures and pages', () => {
  it.each([
    [6, 10, '6 / 10'],
    [0, 0, '0 / 0'],
    [0, 3, '0 / 3'],
  ])('%i of %i tables available: %s', (available, tables, text) => {
    expect(availableTablesText(available, tables)).toBe(text)
  })

  it.each([
    // page, total before the delete, page after
    [3, 41, 2], // the only item of page 3 of 3
    [3, 42, 3],
    [2, 41, 2], // not the last page
    [1, 1, 1], // the very last item: still page 1
    [1, 20, 1],
    [2, 21, 1],
  ])('deleting on page %i of %i items shows page %i', (page, total, after) => {
    expect(pageAfterDelete(page, total, 20)).toBe(after)
  })

  it.each([
    ['3', 3],
    [' 12 ', 12],
    ['0', null],
    ['2.5', null],
    ['-1', null],
    ['', null],
    ['abc', null],
  ])('whole number from %j', (text, want) => {
    expect(wholeFromOne(text)).toBe(want)
  })
})
