// The owner dashboard's revenue bars, loaded apart from the page: the chart library is large.
import { Bar, BarChart, Cell, ResponsiveContainer, XAxis, YAxis } from 'recharts'

export interface RevenueBar {
  key: string
  label: string
  height: number
}

export default function RevenueBars({
  data,
  hovered,
  onHover,
}: {
  data: RevenueBar[]
  hovered: number | null
  onHover: (index: number | null) => void
}) {
  // The plot area is exactly 220 px high over the domain 0..220, so each bar is its height in pixels.
  return (
    <ResponsiveContainer width="100%" height={250}>
      <BarChart data={data} margin={{ top: 0, right: 0, bottom: 0, left: 0 }} onMouseLeave={() => onHover(null)}>
        <YAxis hide domain={[0, 220]} />
        <XAxis dataKey="label" height={30} tickLine={false} axisLine={false} tick={{ fontSize: 11 }} interval="preserveStartEnd" />
        <Bar dataKey="height" radius={[4, 4, 0, 0]} isAnimationActive={false} onMouseEnter={(_, index) => onHover(index)}>
          {data.map((d, i) => (
            <Cell key={d.key} fill={i === hovered ? '#1d4ed8' : '#3b82f6'} />
          ))}
        </Bar>
      </BarChart>
    </ResponsiveContainer>
  )
}
